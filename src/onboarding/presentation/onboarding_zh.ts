<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>OnboardingScreen</name>
    <message>
        <source>Connect to a server</source>
        <translation>连接服务器</translation>
    </message>
    <message>
        <source>Choose your server</source>
        <translation>选择您的服务器</translation>
    </message>
    <message>
        <source>Enter the server code your admin gave you (for example, &quot;pellow&quot; or &quot;orvane&quot;), paste its URL, or scan a QR code.</source>
        <translation>输入管理员提供给您的服务器代码（例如 “pellow” 或 “orvane”），或粘贴其网址，或扫描二维码。</translation>
    </message>
    <message>
        <source>Server code or URL</source>
        <translation>服务器代码或网址</translation>
    </message>
    <message>
        <source>That server isn&apos;t recognized. Try a code like &quot;pellow&quot; or &quot;orvane&quot;, or paste a full https:// URL.</source>
        <translation>无法识别该服务器。请尝试 “pellow” 或 “orvane” 之类的代码，或粘贴完整的 https:// 网址。</translation>
    </message>
    <message>
        <source>Connect</source>
        <translation>连接</translation>
    </message>
    <message>
        <source>Scan QR code</source>
        <translation>扫描二维码</translation>
    </message>
    <message>
        <source>Connect anyway</source>
        <translation>仍然连接</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>This server address uses http. Your password and conversations would cross the network unencrypted.</source>
        <translation>该服务器地址使用 http，密码和对话将以未加密方式在网络上传输。</translation>
    </message>
    <message>
        <source>Connect without encryption?</source>
        <translation>不加密连接？</translation>
    </message>
</context>
<context>
    <name>QrScannerScreen</name>
    <message>
        <source>Choose a picture of the QR code</source>
        <translation>选择二维码图片</translation>
    </message>
    <message>
        <source>Pictures (*.png *.jpg *.jpeg *.bmp *.gif *.webp)</source>
        <translation>图片 (*.png *.jpg *.jpeg *.bmp *.gif *.webp)</translation>
    </message>
    <message>
        <source>Scan invite QR</source>
        <translation>扫描邀请二维码</translation>
    </message>
    <message>
        <source>Back</source>
        <translation>返回</translation>
    </message>
    <message>
        <source>Point the camera at the invite QR code.</source>
        <translation>将摄像头对准邀请二维码。</translation>
    </message>
    <message>
        <source>No camera was found.</source>
        <translation>未找到摄像头。</translation>
    </message>
    <message>
        <source>You can choose a picture of the invite QR code instead.</source>
        <translation>您也可以选择一张邀请二维码的图片。</translation>
    </message>
    <message>
        <source>This QR code isn&apos;t an invite link.</source>
        <translation>此二维码不是邀请链接。</translation>
    </message>
    <message>
        <source>No QR code was found in this picture.</source>
        <translation>此图片中未找到二维码。</translation>
    </message>
    <message>
        <source>This file couldn&apos;t be opened as a picture.</source>
        <translation>无法将此文件作为图片打开。</translation>
    </message>
    <message>
        <source>Choose picture…</source>
        <translation>选择图片…</translation>
    </message>
</context>
</TS>
