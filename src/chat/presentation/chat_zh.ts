<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN" sourcelanguage="en">
<context>
    <name>ChatPage</name>
    <message>
        <source>New conversation</source>
        <translation>新对话</translation>
    </message>
    <message>
        <source>WeChat Channel</source>
        <translation>微信渠道</translation>
    </message>
    <message>
        <source>Reconnecting…</source>
        <translation>重新连接中…</translation>
    </message>
    <message>
        <source>Refreshing session…</source>
        <translation>重新认证中…</translation>
    </message>
    <message>
        <source>Session expired. Please sign in again.</source>
        <translation>登录已过期，请重新登录。</translation>
    </message>
    <message>
        <source>Connection lost. Tap retry.</source>
        <translation>连接已断开，请点击重试。</translation>
    </message>
    <message>
        <source>Can't reach the server. Tap retry.</source>
        <translation>无法连接服务器，请点击重试。</translation>
    </message>
    <message>
        <source>Back to conversations</source>
        <translation>返回对话列表</translation>
    </message>
    <message>
        <source>Hide todos</source>
        <translation>隐藏待办</translation>
    </message>
    <message>
        <source>Show todos (%1)</source>
        <translation>显示待办（%1）</translation>
    </message>
    <message>
        <source>This removes %1 later messages and regenerates from here.</source>
        <translation>这会移除后面的 %1 条消息并从这里重新生成。</translation>
    </message>
    <message>
        <source>Loading older messages</source>
        <translation>正在加载更早的消息</translation>
    </message>
    <message>
        <source>Jump to latest</source>
        <translation>跳到最新</translation>
    </message>
    <message>
        <source>Not connected: your answer was not sent. Try again when the connection is back.</source>
        <translation>未连接：你的回答没有发送。连接恢复后请重试。</translation>
    </message>
    <message>
        <source>Edit and regenerate?</source>
        <translation>编辑并重新生成？</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>保存</translation>
    </message>
    <message>
        <source>Answer finished: %1</source>
        <translation>回答完成：%1</translation>
    </message>
    <message>
        <source>Latest answer</source>
        <translation>最新回答</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>打开</translation>
    </message>
    <message>
        <source>Approval needed</source>
        <translation>需要你的批准</translation>
    </message>
    <message>
        <source>The agent asks to run %1.</source>
        <translation>智能体请求运行 %1。</translation>
    </message>
    <message>
        <source>The agent has a question</source>
        <translation>智能体有一个问题</translation>
    </message>
    <message>
        <source>Your answer is needed to go on.</source>
        <translation>需要你的回答才能继续。</translation>
    </message>
    <message>
        <source>Export conversation</source>
        <translation>导出对话</translation>
    </message>
    <message>
        <source>Markdown…</source>
        <translation>Markdown…</translation>
    </message>
    <message>
        <source>HTML…</source>
        <translation>HTML…</translation>
    </message>
    <message>
        <source>HTML page (*.html)</source>
        <translation>HTML 网页 (*.html)</translation>
    </message>
    <message>
        <source>Markdown (*.md)</source>
        <translation>Markdown (*.md)</translation>
    </message>
    <message>
        <source>Conversation exported.</source>
        <translation>对话已导出。</translation>
    </message>
    <message>
        <source>Conversation</source>
        <translation>对话</translation>
    </message>
    <message>
        <source>This export format is not known.</source>
        <translation>不支持此导出格式。</translation>
    </message>
    <message>
        <source>The conversation can only be saved to a file on this computer.</source>
        <translation>对话只能保存到本机的文件中。</translation>
    </message>
    <message>
        <source>There is no conversation to export.</source>
        <translation>没有可导出的对话。</translation>
    </message>
    <message>
        <source>Loading older messages… (%1 so far)</source>
        <translation>正在加载更早的消息…（已加载 %1 条）</translation>
    </message>
    <message>
        <source>The conversation was closed before it was exported.</source>
        <translation>对话在导出完成前已关闭。</translation>
    </message>
    <message>
        <source>Older messages could not be loaded. Check the connection and try again.</source>
        <translation>无法加载更早的消息。请检查网络连接后重试。</translation>
    </message>
    <message>
        <source>Writing the file…</source>
        <translation>正在写入文件…</translation>
    </message>
    <message>
        <source>The file could not be saved: %1</source>
        <translation>无法保存文件：%1</translation>
    </message>
</context>
<context>
    <name>ChatMessageList</name>
    <message>
        <source>Messages</source>
        <translation>消息</translation>
    </message>
    <message>
        <source>Ask anything to get started</source>
        <translation>想问什么都可以</translation>
    </message>
    <message>
        <source>Type a message below to begin your conversation</source>
        <translation>在下方输入消息开始对话</translation>
    </message>
</context>
<context>
    <name>ChatConnectivityBanner</name>
    <message>
        <source>Retry</source>
        <translation>重试</translation>
    </message>
</context>
<context>
    <name>ComplianceDisclaimerBar</name>
    <message>
        <source>Investing carries risk · For reference only, not investment advice</source>
        <translation>投资有风险 · 仅供参考，不构成投资建议</translation>
    </message>
    <message>
        <source>Show full disclaimer</source>
        <translation>查看完整免责声明</translation>
    </message>
</context>
<context>
    <name>ComplianceDisclaimerSheet</name>
    <message>
        <source>Disclaimer</source>
        <translation>免责声明</translation>
    </message>
    <message>
        <source>Investing carries risk; enter the market with caution.</source>
        <translation>投资有风险，入市需谨慎</translation>
    </message>
    <message>
        <source>This app is for reference only and does not constitute any investment advice.</source>
        <translation>本应用仅供参考，不构成任何投资建议</translation>
    </message>
</context>
<context>
    <name>ConversationExport</name>
    <message>
        <source>Tool: %1</source>
        <translation>工具：%1</translation>
    </message>
    <message>
        <source>unknown</source>
        <translation>未知</translation>
    </message>
    <message>
        <source>failed</source>
        <translation>失败</translation>
    </message>
    <message>
        <source>Chart</source>
        <translation>图表</translation>
    </message>
    <message>
        <source>[Chart: not included in the export]</source>
        <translation>［图表：未包含在导出文件中］</translation>
    </message>
    <message>
        <source>Conversation</source>
        <translation>对话</translation>
    </message>
    <message>
        <source>You</source>
        <translation>你</translation>
    </message>
    <message>
        <source>Assistant</source>
        <translation>助手</translation>
    </message>
    <message>
        <source>Verification</source>
        <translation>核验</translation>
    </message>
    <message>
        <source>Reasoning</source>
        <translation>思考过程</translation>
    </message>
    <message>
        <source>Notice</source>
        <translation>提示</translation>
    </message>
    <message>
        <source>[Image attached]</source>
        <translation>［附带图片］</translation>
    </message>
    <message>
        <source>Attached image</source>
        <translation>附带的图片</translation>
    </message>
</context>
</TS>
