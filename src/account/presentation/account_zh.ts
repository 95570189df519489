<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN" sourcelanguage="en">
<context>
    <name>AccountPageFrame</name>
    <message>
        <source>Back</source>
        <translation>返回</translation>
    </message>
</context>
<context>
    <name>AccountHubPage</name>
    <message>
        <source>Profile</source>
        <translation>个人资料</translation>
    </message>
    <message>
        <source>Display name and identity details</source>
        <translation>显示名称和身份信息</translation>
    </message>
    <message>
        <source>Change password</source>
        <translation>修改密码</translation>
    </message>
    <message>
        <source>Update your login password</source>
        <translation>更新您的登录密码</translation>
    </message>
    <message>
        <source>Usage</source>
        <translation>用量</translation>
    </message>
    <message>
        <source>Token usage and rate-limit status</source>
        <translation>令牌使用情况和速率限制</translation>
    </message>
    <message>
        <source>Theme</source>
        <translation>主题</translation>
    </message>
    <message>
        <source>Switch between light, dark, and system</source>
        <translation>在浅色、深色和跟随系统之间切换</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>语言</translation>
    </message>
    <message>
        <source>Choose interface language</source>
        <translation>选择界面语言</translation>
    </message>
    <message>
        <source>Privacy &amp; permissions</source>
        <translation>隐私与权限</translation>
    </message>
    <message>
        <source>Policies, data collection, and permissions</source>
        <translation>政策、数据收集与权限</translation>
    </message>
    <message>
        <source>Sign out</source>
        <translation>退出登录</translation>
    </message>
    <message>
        <source>Disconnect from this device</source>
        <translation>从此设备退出</translation>
    </message>
    <message>
        <source>Delete account</source>
        <translation>注销账户</translation>
    </message>
    <message>
        <source>Permanently delete your account and all data</source>
        <translation>永久删除您的账户及全部数据</translation>
    </message>
    <message>
        <source>Delete your account?</source>
        <translation>确认注销账户？</translation>
    </message>
    <message>
        <source>This will permanently delete your account and all your data within 15 working days. You will be signed out immediately and can't sign in again. This can't be undone.</source>
        <translation>这将在 15 个工作日内永久删除您的账户及全部数据。您将立即退出登录且无法再次登录，此操作不可撤销。</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>System</source>
        <translation>跟随系统</translation>
    </message>
    <message>
        <source>Light</source>
        <translation>浅色</translation>
    </message>
    <message>
        <source>Dark</source>
        <translation>深色</translation>
    </message>
    <message>
        <source>System default</source>
        <translation>跟随系统</translation>
    </message>
</context>
<context>
    <name>ProfilePage</name>
    <message>
        <source>Profile</source>
        <translation>个人资料</translation>
    </message>
    <message>
        <source>Profile updated</source>
        <translation>资料已更新</translation>
    </message>
    <message>
        <source>Loading</source>
        <translation>正在加载</translation>
    </message>
    <message>
        <source>No identity</source>
        <translation>无身份信息</translation>
    </message>
    <message>
        <source>Account</source>
        <translation>账户</translation>
    </message>
    <message>
        <source>Role</source>
        <translation>角色</translation>
    </message>
    <message>
        <source>Tenant</source>
        <translation>租户</translation>
    </message>
    <message>
        <source>Display name</source>
        <translation>显示名称</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>保存</translation>
    </message>
</context>
<context>
    <name>PasswordChangePage</name>
    <message>
        <source>Change password</source>
        <translation>修改密码</translation>
    </message>
    <message>
        <source>Password updated. Please sign in again.</source>
        <translation>密码已更新，请重新登录。</translation>
    </message>
    <message>
        <source>Changing your password signs you out of every device. You'll need to sign in again everywhere.</source>
        <translation>修改密码后，您将在所有设备上退出登录，需要重新登录。</translation>
    </message>
    <message>
        <source>Current password</source>
        <translation>当前密码</translation>
    </message>
    <message>
        <source>New password</source>
        <translation>新密码</translation>
    </message>
    <message>
        <source>Confirm new password</source>
        <translation>确认新密码</translation>
    </message>
    <message>
        <source>Passwords do not match</source>
        <translation>两次输入的密码不一致</translation>
    </message>
</context>
<context>
    <name>PasswordField</name>
    <message>
        <source>Show password</source>
        <translation>显示密码</translation>
    </message>
    <message>
        <source>Hide password</source>
        <translation>隐藏密码</translation>
    </message>
</context>
<context>
    <name>UsagePage</name>
    <message>
        <source>Usage</source>
        <translation>用量</translation>
    </message>
    <message>
        <source>Refresh</source>
        <translation>刷新</translation>
    </message>
    <message>
        <source>Loading</source>
        <translation>正在加载</translation>
    </message>
    <message>
        <source>Today</source>
        <translation>今天</translation>
    </message>
    <message>
        <source>This month</source>
        <translation>本月</translation>
    </message>
</context>
<context>
    <name>LabelledField</name>
    <message>
        <source>%1: %2</source>
        <translation>%1：%2</translation>
    </message>
</context>
<context>
    <name>UsageCard</name>
    <message>
        <source>%1: %2, %3</source>
        <translation>%1：%2，%3</translation>
    </message>
    <message>
        <source>Unlimited</source>
        <translation>无限制</translation>
    </message>
    <message>
        <source>Resets at %1</source>
        <translation>将于 %1 重置</translation>
    </message>
    <message>
        <source>Already reset</source>
        <translation>已重置</translation>
    </message>
    <message>
        <source>Resets in %1d %2h</source>
        <translation>%1 天 %2 小时后重置</translation>
    </message>
    <message>
        <source>Resets in %1m</source>
        <translation>%1 分钟后重置</translation>
    </message>
    <message>
        <source>Resets in %1h %2m</source>
        <translation>%1 小时 %2 分钟后重置</translation>
    </message>
</context>
</TS>
