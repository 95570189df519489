<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>CheckForUpdatesDialog</name>
    <message>
        <source>Check for Updates</source>
        <translation>检查更新</translation>
    </message>
    <message>
        <source>Checking for updates…</source>
        <translation>正在检查更新…</translation>
    </message>
    <message>
        <source>Version %1 is available.</source>
        <translation>%1 版本现已可用。</translation>
    </message>
    <message>
        <source>Orvane is up to date.</source>
        <translation>Orvane 已是最新版本。</translation>
    </message>
    <message>
        <source>You have version %1.</source>
        <translation>您当前的版本为 %1。</translation>
    </message>
    <message>
        <source>Try again</source>
        <translation>重试</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>关闭</translation>
    </message>
    <message>
        <source>Open download page</source>
        <translation>打开下载页面</translation>
    </message>
</context>
<context>
    <name>UpdateFeedChecker</name>
    <message>
        <source>Couldn&apos;t reach the update server. Check your connection and try again.</source>
        <translation>无法连接到更新服务器。请检查网络连接后重试。</translation>
    </message>
    <message>
        <source>The update server answered with an error (HTTP %1). Try again later.</source>
        <translation>更新服务器返回了错误（HTTP %1）。请稍后再试。</translation>
    </message>
    <message>
        <source>The update information couldn&apos;t be read. Try again later.</source>
        <translation>无法读取更新信息。请稍后再试。</translation>
    </message>
</context>
</TS>
