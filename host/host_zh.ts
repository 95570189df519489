<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN" sourcelanguage="en">
<context>
    <name>AboutDialog</name>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>Version %1</source>
        <translation>版本 %1</translation>
    </message>
</context>
<context>
    <name>ApplicationMenuPopup</name>
    <message>
        <source>About Orvane</source>
        <translation>关于 Orvane</translation>
    </message>
    <message>
        <source>Quit Orvane</source>
        <translation>退出 Orvane</translation>
    </message>
</context>
</TS>
