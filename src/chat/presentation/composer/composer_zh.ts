<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>AttachmentChip</name>
    <message>
        <source>Attached image: %1</source>
        <translation>已附加图片：%1</translation>
    </message>
    <message>
        <source>Remove image</source>
        <translation>移除图片</translation>
    </message>
</context>
<context>
    <name>ComposerBox</name>
    <message>
        <source>Attach image</source>
        <translation>附加图片</translation>
    </message>
    <message>
        <source>Images (%1)</source>
        <translation>图片（%1）</translation>
    </message>
    <message>
        <source>Message Orvane</source>
        <translation>给 Orvane 发消息</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Send</source>
        <translation>发送</translation>
    </message>
</context>
<context>
    <name>EditBanner</name>
    <message>
        <source>Editing message</source>
        <translation>正在编辑消息</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
</context>
<context>
    <name>MicButton</name>
    <message>
        <source>Click to talk</source>
        <translation>点击说话</translation>
    </message>
    <message>
        <source>Microphone access is off — enable it in Settings to dictate.</source>
        <translation>麦克风权限已关闭——请在系统设置中开启后再语音输入。</translation>
    </message>
    <message>
        <source>Speech recognition isn&apos;t available on this device.</source>
        <translation>此设备不支持语音识别。</translation>
    </message>
</context>
<context>
    <name>SlashCommandMenu</name>
    <message>
        <source>Commands</source>
        <translation>命令</translation>
    </message>
</context>
</TS>
