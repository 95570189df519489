<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN" sourcelanguage="en">
<context>
    <name>SignInCard</name>
    <message>
        <source>Sign in</source>
        <translation>登录</translation>
    </message>
    <message>
        <source>Continue to your workbench.</source>
        <translation>继续您的工作。</translation>
    </message>
    <message>
        <source>Account</source>
        <translation>账户</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>密码</translation>
    </message>
    <message>
        <source>Remember me</source>
        <translation>记住我</translation>
    </message>
    <message>
        <source>Auto-login</source>
        <translation>自动登录</translation>
    </message>
    <message>
        <source>Login</source>
        <translation>登录</translation>
    </message>
    <message>
        <source>Signing in...</source>
        <translation>登录中…</translation>
    </message>
    <message>
        <source>No account? Sign up</source>
        <translation>没有账号？注册</translation>
    </message>
</context>
<context>
    <name>SignUpCard</name>
    <message>
        <source>Create account</source>
        <translation>注册账号</translation>
    </message>
    <message>
        <source>Sign up to get started.</source>
        <translation>注册即可开始使用。</translation>
    </message>
    <message>
        <source>Account</source>
        <translation>账户</translation>
    </message>
    <message>
        <source>Name (optional)</source>
        <translation>昵称（可选）</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>密码</translation>
    </message>
    <message>
        <source>Confirm password</source>
        <translation>确认密码</translation>
    </message>
    <message>
        <source>Enter an account name</source>
        <translation>请输入账户名</translation>
    </message>
    <message>
        <source>Passwords don't match</source>
        <translation>两次输入的密码不一致</translation>
    </message>
    <message>
        <source>Sign up</source>
        <translation>注册</translation>
    </message>
    <message>
        <source>Creating account…</source>
        <translation>注册中…</translation>
    </message>
    <message>
        <source>Have an account? Sign in</source>
        <translation>已有账号？登录</translation>
    </message>
</context>
<context>
    <name>AccountRestorePage</name>
    <message>
        <source>Restore your account?</source>
        <translation>恢复您的账户？</translation>
    </message>
    <message>
        <source>Your account is scheduled for deletion and will be permanently removed when the grace period ends. Do you want to restore it?</source>
        <translation>您的账号正在注销中，将于到期后永久删除。是否恢复？</translation>
    </message>
    <message>
        <source>Restore account</source>
        <translation>恢复账户</translation>
    </message>
    <message>
        <source>Continue with deletion</source>
        <translation>继续注销</translation>
    </message>
</context>
</TS>
