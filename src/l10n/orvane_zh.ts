<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN" sourcelanguage="en">
<context>
    <name>AppLocalizations</name>
    <message>
        <source>Reminder fired: %1</source>
        <translation>提醒已触发：%1</translation>
    </message>
    <message>
        <source>Reminder failed: %1 (%2)</source>
        <translation>提醒执行失败：%1（%2）</translation>
    </message>
    <message>
        <source>Tool: %1</source>
        <translation>工具：%1</translation>
    </message>
    <message>
        <source>Error: %1</source>
        <translation>错误：%1</translation>
    </message>
    <message>
        <source>Permission resolved on another device</source>
        <translation>权限已在其他设备上解决</translation>
    </message>
    <message>
        <source>Error: connection lost while waiting for a reply.</source>
        <translation>错误：等待回复时连接断开。</translation>
    </message>
    <message>
        <source>Connection lost mid-response. Try again.</source>
        <translation>连接中断，请重试。</translation>
    </message>
    <message>
        <source>System</source>
        <translation>系统</translation>
    </message>
</context>
<context>
    <name>KernelApi</name>
    <message>
        <source>Something went wrong. Please try again.</source>
        <translation>出现问题，请稍后重试。</translation>
    </message>
    <message>
        <source>Something went wrong on the server. Try again.</source>
        <translation>服务器出现问题，请稍后重试。</translation>
    </message>
    <message>
        <source>Can&apos;t reach the server. Check your connection.</source>
        <translation>无法连接服务器，请检查网络连接。</translation>
    </message>
</context>
<context>
    <name>Auth</name>
    <message>
        <source>This email is already registered</source>
        <translation>该邮箱已注册</translation>
    </message>
    <message>
        <source>Too many attempts. Please try again later.</source>
        <translation>请稍后再试</translation>
    </message>
    <message>
        <source>No system keychain is available, so you will have to sign in again next time.</source>
        <translation>系统钥匙串不可用，下次启动时需要重新登录。</translation>
    </message>
</context>
<context>
    <name>Sessions</name>
    <message>
        <source>Couldn&apos;t rename the conversation. Please try again.</source>
        <translation>无法重命名会话，请稍后重试。</translation>
    </message>
    <message>
        <source>Couldn&apos;t delete the conversation. Please try again.</source>
        <translation>无法删除会话，请稍后重试。</translation>
    </message>
</context>
<context>
    <name>Cli</name>
    <message>
        <source>Password: </source>
        <translation>密码：</translation>
    </message>
    <message>
        <source>Email: </source>
        <translation>邮箱：</translation>
    </message>
    <message>
        <source>No password given.</source>
        <translation>未提供密码。</translation>
    </message>
    <message>
        <source>This account is scheduled for deletion; sign in to the app to restore it.</source>
        <translation>该账号已计划删除；请在应用中登录以恢复。</translation>
    </message>
    <message>
        <source>Not signed in. Run: orvane login</source>
        <translation>尚未登录。请运行：orvane login</translation>
    </message>
    <message>
        <source>The session was rejected. Run: orvane login</source>
        <translation>会话已失效。请运行：orvane login</translation>
    </message>
    <message>
        <source>Signed in as %1.</source>
        <translation>已登录为 %1。</translation>
    </message>
    <message>
        <source>No conversation with the id %1.</source>
        <translation>没有 ID 为 %1 的会话。</translation>
    </message>
    <message>
        <source>Older messages could not be loaded; the history above is incomplete.</source>
        <translation>无法加载更早的消息；以上历史记录不完整。</translation>
    </message>
    <message>
        <source>The agent asks to run a tool.</source>
        <translation>智能体请求运行工具。</translation>
    </message>
    <message>
        <source>Tool: %1</source>
        <translation>工具：%1</translation>
    </message>
    <message>
        <source>Input: %1</source>
        <translation>输入：%1</translation>
    </message>
    <message>
        <source>Allow it? [y]es once, [s]ession, [a]lways, [n]o: </source>
        <translation>是否允许？[y] 仅此一次，[s] 本会话，[a] 始终，[n] 拒绝：</translation>
    </message>
    <message>
        <source>Conversation: %1</source>
        <translation>会话：%1</translation>
    </message>
</context>
<context>
    <name>Account</name>
    <message>
        <source>Current password is incorrect</source>
        <translation>当前密码不正确</translation>
    </message>
    <message>
        <source>Password does not meet policy</source>
        <translation>密码不符合安全要求</translation>
    </message>
</context>
<context>
    <name>WeChat</name>
    <message>
        <source>Session expired - re-scan to reconnect.</source>
        <translation>会话已过期——请重新扫码连接。</translation>
    </message>
    <message>
        <source>Couldn&apos;t start the connection. Tap to try again.</source>
        <translation>无法发起连接，请点击重试。</translation>
    </message>
    <message>
        <source>Couldn&apos;t reach the server. Try again.</source>
        <translation>无法连接服务器，请重试。</translation>
    </message>
</context>
</TS>
