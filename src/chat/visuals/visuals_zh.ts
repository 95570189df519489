<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN" sourcelanguage="en">
<context>
    <name>InteractiveVisualInline</name>
    <message>
        <source>Chart: %1</source>
        <translation>图表：%1</translation>
    </message>
    <message>
        <source>Chart</source>
        <translation>图表</translation>
    </message>
    <message>
        <source>Interactive graphic: %1</source>
        <translation>交互式图形：%1</translation>
    </message>
    <message>
        <source>Interactive graphic</source>
        <translation>交互式图形</translation>
    </message>
    <message>
        <source>Web content is off because the app runs without a sandbox (for example as root).</source>
        <translation>应用在没有沙箱的情况下运行（例如以 root 身份），网页内容已关闭。</translation>
    </message>
</context>
</TS>
