<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN" sourcelanguage="en">
<context>
    <name>WechatConnectScreen</name>
    <message>
        <source>Disconnect</source>
        <translation>断开连接</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>You'll need to scan again to reconnect.</source>
        <translation>重新连接需要再次扫码。</translation>
    </message>
    <message>
        <source>Disconnect WeChat?</source>
        <translation>断开微信连接？</translation>
    </message>
    <message>
        <source>First install the official Wrenlet plugin in WeChat (Settings -&gt; About -&gt; Plugins).</source>
        <translation>请先在微信中安装官方 Wrenlet 插件（设置 -&gt; 关于微信 -&gt; 插件）。</translation>
    </message>
    <message>
        <source>You can't scan a code shown on this same phone — save it to your album and pick it inside WeChat.</source>
        <translation>无法扫描本机屏幕上的二维码——请先保存到相册，再在微信中从相册选择。</translation>
    </message>
    <message>
        <source>Scan this code with WeChat on your phone.</source>
        <translation>用手机上的微信扫描此二维码。</translation>
    </message>
    <message>
        <source>Connect WeChat</source>
        <translation>连接微信</translation>
    </message>
    <message>
        <source>Scan to connect</source>
        <translation>扫码连接</translation>
    </message>
    <message>
        <source>Waiting</source>
        <translation>等待中</translation>
    </message>
    <message>
        <source>WeChat connection QR code</source>
        <translation>微信连接二维码</translation>
    </message>
    <message>
        <source>Waiting for the QR code</source>
        <translation>正在等待二维码</translation>
    </message>
    <message>
        <source>Save to album</source>
        <translation>保存到相册</translation>
    </message>
    <message>
        <source>Share QR code</source>
        <translation>分享二维码</translation>
    </message>
    <message>
        <source>How to connect</source>
        <translation>连接步骤</translation>
    </message>
    <message>
        <source>Save the QR code to your photo album.</source>
        <translation>将二维码保存到相册。</translation>
    </message>
    <message>
        <source>Open WeChat, tap + in the top-right, then choose Scan.</source>
        <translation>打开微信，点击右上角的 +，选择“扫一扫”。</translation>
    </message>
    <message>
        <source>In the scanner, tap the album icon and pick the saved QR code.</source>
        <translation>在扫一扫界面点击相册图标，选择已保存的二维码。</translation>
    </message>
    <message>
        <source>Confirm in WeChat to finish linking Wrenlet.</source>
        <translation>在微信中确认，完成 Wrenlet 绑定。</translation>
    </message>
    <message>
        <source>On your phone, open WeChat, tap + in the top-right, then Scan.</source>
        <translation>在手机上打开微信，点击右上角的 +，选择“扫一扫”。</translation>
    </message>
    <message>
        <source>Point your phone's camera at the QR code on this screen.</source>
        <translation>将手机摄像头对准本屏幕上的二维码。</translation>
    </message>
    <message>
        <source>Ready.</source>
        <translation>已就绪。</translation>
    </message>
    <message>
        <source>Connected</source>
        <translation>已连接</translation>
    </message>
    <message>
        <source>Standard Orvane agent</source>
        <translation>标准 Orvane 智能体</translation>
    </message>
    <message>
        <source>QR code saved to your album.</source>
        <translation>二维码已保存到相册。</translation>
    </message>
    <message>
        <source>Couldn't save the QR code. Try Share instead.</source>
        <translation>无法保存二维码，请改用“分享二维码”。</translation>
    </message>
    <message>
        <source>Couldn't share the QR code.</source>
        <translation>无法分享二维码。</translation>
    </message>
    <message>
        <source>QR code copied to the clipboard.</source>
        <translation>二维码已复制到剪贴板。</translation>
    </message>
</context>
</TS>
