<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN" sourcelanguage="en">
<context>
    <name>OrvaneApp</name>
    <message>
        <source>Admin</source>
        <translation>管理</translation>
    </message>
</context>
</TS>
