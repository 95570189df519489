<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>ConsentSheet</name>
    <message>
        <source>We&apos;ve updated our policies</source>
        <translation>我们更新了相关政策</translation>
    </message>
    <message>
        <source>Privacy &amp; terms</source>
        <translation>隐私与条款</translation>
    </message>
    <message>
        <source>Before you continue, please review how we collect and use your information. We only collect what&apos;s needed to provide the service.</source>
        <translation>在继续之前，请阅读我们如何收集和使用您的信息。我们仅收集提供服务所必需的信息。</translation>
    </message>
    <message>
        <source>Privacy Policy</source>
        <translation>隐私政策</translation>
    </message>
    <message>
        <source>Terms of Service</source>
        <translation>用户协议</translation>
    </message>
    <message>
        <source>I have read and agree to the Privacy Policy and Terms of Service</source>
        <translation>我已阅读并同意《隐私政策》和《用户协议》</translation>
    </message>
    <message>
        <source>Agree and continue</source>
        <translation>同意并继续</translation>
    </message>
    <message>
        <source>Decline</source>
        <translation>不同意</translation>
    </message>
    <message>
        <source>Back</source>
        <translation>返回</translation>
    </message>
    <message>
        <source>You can&apos;t use Orvane without agreeing to the Privacy Policy and Terms of Service. The app will close.</source>
        <translation>未同意《隐私政策》和《用户协议》将无法使用 Orvane，应用即将退出。</translation>
    </message>
    <message>
        <source>Decline and exit?</source>
        <translation>不同意并退出？</translation>
    </message>
</context>
<context>
    <name>PermissionConsentSheet</name>
    <message>
        <source>Allow microphone access?</source>
        <translation>允许使用麦克风？</translation>
    </message>
    <message>
        <source>Orvane uses the microphone so you can dictate messages by voice.</source>
        <translation>Orvane 使用麦克风，让您可以通过语音输入消息。</translation>
    </message>
    <message>
        <source>Allow camera access?</source>
        <translation>允许使用相机？</translation>
    </message>
    <message>
        <source>Orvane uses the camera to scan a workspace invite QR code.</source>
        <translation>Orvane 使用相机扫描工作区邀请二维码。</translation>
    </message>
    <message>
        <source>Allow photo access?</source>
        <translation>允许访问相册？</translation>
    </message>
    <message>
        <source>Orvane needs photo access to attach chart screenshots and save QR codes.</source>
        <translation>Orvane 需要访问相册以附加图表截图并保存二维码。</translation>
    </message>
    <message>
        <source>Not now</source>
        <translation>暂不</translation>
    </message>
    <message>
        <source>Allow</source>
        <translation>允许</translation>
    </message>
</context>
<context>
    <name>PersonalInfoListPage</name>
    <message>
        <source>Personal information collected</source>
        <translation>个人信息收集清单</translation>
    </message>
    <message>
        <source>Account identifier (email / account name)</source>
        <translation>账户标识（邮箱 / 账户名）</translation>
    </message>
    <message>
        <source>Sign-in and authentication</source>
        <translation>登录与身份验证</translation>
    </message>
    <message>
        <source>Login</source>
        <translation>登录</translation>
    </message>
    <message>
        <source>Voice audio (temporary, transcribed on-device, raw audio not uploaded)</source>
        <translation>语音音频（临时，设备端转写，不上传原始音频）</translation>
    </message>
    <message>
        <source>Voice input</source>
        <translation>语音输入</translation>
    </message>
    <message>
        <source>Dictation in the composer</source>
        <translation>在输入框中语音听写</translation>
    </message>
    <message>
        <source>Images (user-selected)</source>
        <translation>图片（用户主动选择）</translation>
    </message>
    <message>
        <source>Chat attachment</source>
        <translation>聊天附件</translation>
    </message>
    <message>
        <source>Attaching an image to a message</source>
        <translation>为消息添加图片附件</translation>
    </message>
    <message>
        <source>Device / session info (token, device list)</source>
        <translation>设备 / 会话信息（token、设备列表）</translation>
    </message>
    <message>
        <source>Multi-device session management and security</source>
        <translation>多设备会话管理与安全</translation>
    </message>
    <message>
        <source>Signing in across devices</source>
        <translation>跨设备登录</translation>
    </message>
    <message>
        <source>Usage (token counts)</source>
        <translation>使用量（token 计数）</translation>
    </message>
    <message>
        <source>Quota and rate limiting</source>
        <translation>配额与限流</translation>
    </message>
    <message>
        <source>Running model requests</source>
        <translation>发起模型请求</translation>
    </message>
    <message>
        <source>Purpose</source>
        <translation>用途</translation>
    </message>
    <message>
        <source>Scenario</source>
        <translation>收集场景</translation>
    </message>
</context>
<context>
    <name>PolicyViewerPage</name>
    <message>
        <source>Terms of Service</source>
        <translation>用户协议</translation>
    </message>
    <message>
        <source>Privacy Policy</source>
        <translation>隐私政策</translation>
    </message>
    <message>
        <source>Back</source>
        <translation>返回</translation>
    </message>
    <message>
        <source>Open in browser</source>
        <translation>在浏览器中打开</translation>
    </message>
    <message>
        <source>Couldn&apos;t load the page. Check your connection and try again.</source>
        <translation>无法加载页面，请检查网络后重试。</translation>
    </message>
    <message>
        <source>Web content is off because the app runs without a sandbox (for example as root).</source>
        <translation>应用在没有沙箱的情况下运行（例如以 root 身份），网页内容已关闭。</translation>
    </message>
</context>
<context>
    <name>PrivacyHubPage</name>
    <message>
        <source>Privacy &amp; permissions</source>
        <translation>隐私与权限</translation>
    </message>
    <message>
        <source>Privacy Policy</source>
        <translation>隐私政策</translation>
    </message>
    <message>
        <source>Terms of Service</source>
        <translation>用户协议</translation>
    </message>
    <message>
        <source>Personal information collected</source>
        <translation>个人信息收集清单</translation>
    </message>
    <message>
        <source>Third-party SDKs</source>
        <translation>第三方 SDK 清单</translation>
    </message>
    <message>
        <source>App permissions</source>
        <translation>应用权限</translation>
    </message>
    <message>
        <source>Microphone</source>
        <translation>麦克风</translation>
    </message>
    <message>
        <source>Camera</source>
        <translation>相机</translation>
    </message>
    <message>
        <source>Photos</source>
        <translation>相册</translation>
    </message>
    <message>
        <source>Withdraw consent</source>
        <translation>撤回同意</translation>
    </message>
    <message>
        <source>Back</source>
        <translation>返回</translation>
    </message>
    <message>
        <source>You&apos;ll be asked to review and agree again before you can keep using Orvane.</source>
        <translation>撤回后，您需要重新阅读并同意才能继续使用 Orvane。</translation>
    </message>
    <message>
        <source>Withdraw consent?</source>
        <translation>撤回同意？</translation>
    </message>
</context>
<context>
    <name>PrivacyPageFrame</name>
    <message>
        <source>Back</source>
        <translation>返回</translation>
    </message>
</context>
<context>
    <name>PrivacyPermissionRow</name>
    <message>
        <source>Managed in your device&apos;s system settings.</source>
        <translation>由您设备的系统设置管理。</translation>
    </message>
</context>
<context>
    <name>ThirdPartySdkListPage</name>
    <message>
        <source>Third-party SDKs</source>
        <translation>第三方 SDK 清单</translation>
    </message>
    <message>
        <source>Microphone audio (transcribed on-device)</source>
        <translation>麦克风音频（设备端转写）</translation>
    </message>
    <message>
        <source>On-device speech-to-text</source>
        <translation>设备端语音转文字</translation>
    </message>
    <message>
        <source>Selected photo</source>
        <translation>所选照片</translation>
    </message>
    <message>
        <source>Pick an image attachment</source>
        <translation>选择图片附件</translation>
    </message>
    <message>
        <source>Camera frames</source>
        <translation>相机画面</translation>
    </message>
    <message>
        <source>Scan an invite QR code</source>
        <translation>扫描邀请二维码</translation>
    </message>
    <message>
        <source>None (local / hosted content render)</source>
        <translation>无（本地 / 托管内容渲染）</translation>
    </message>
    <message>
        <source>Render policy pages and AI-generated visuals</source>
        <translation>渲染政策页面与 AI 生成的可视化</translation>
    </message>
    <message>
        <source>None</source>
        <translation>无</translation>
    </message>
    <message>
        <source>Open links in the system browser</source>
        <translation>在系统浏览器中打开链接</translation>
    </message>
    <message>
        <source>Authentication tokens (on-device Keychain)</source>
        <translation>身份验证令牌（设备端钥匙串）</translation>
    </message>
    <message>
        <source>Store login tokens securely</source>
        <translation>安全存储登录令牌</translation>
    </message>
    <message>
        <source>Preferences (non-sensitive)</source>
        <translation>偏好设置（非敏感）</translation>
    </message>
    <message>
        <source>Store local settings</source>
        <translation>存储本地设置</translation>
    </message>
    <message>
        <source>Saved image</source>
        <translation>保存的图片</translation>
    </message>
    <message>
        <source>Save a QR image to the photo album</source>
        <translation>将二维码图片保存到相册</translation>
    </message>
    <message>
        <source>Shared content</source>
        <translation>分享的内容</translation>
    </message>
    <message>
        <source>Share content via the system share sheet</source>
        <translation>通过系统分享面板分享内容</translation>
    </message>
    <message>
        <source>Orvane backend</source>
        <translation>Orvane 后端</translation>
    </message>
    <message>
        <source>Account, messages, usage</source>
        <translation>账户、消息、使用量</translation>
    </message>
    <message>
        <source>Account, chat, and model requests</source>
        <translation>账户、聊天与模型请求</translation>
    </message>
    <message>
        <source>Purpose</source>
        <translation>用途</translation>
    </message>
    <message>
        <source>Data accessed</source>
        <translation>访问的数据</translation>
    </message>
    <message>
        <source>Homepage</source>
        <translation>主页</translation>
    </message>
</context>
</TS>
