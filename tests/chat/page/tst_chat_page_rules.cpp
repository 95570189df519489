/*
 * Checks three pure rules of the chat page through tables of cases: the title shown for the active
 * session, the banner shown for the live connection's state, and whether the composer holds
 * anything to send. A _data slot fills named rows, and Qt Test then runs the slot of the same name
 * once per row, which fetches its inputs by column name and compares the rule's result. Column
 * names and types must therefore agree between the two slots. The rows hold no state between them,
 * so a new case is one more row.
 */
#include "chat/presentation/chat_page_rules.h"

#include <QTest>

using namespace orvane;
using namespace Qt::StringLiterals;

namespace {

// Keeps an absent title or prompt (nullopt) apart from a blank one, since both forms appear in the
// cases below. Only the channel may be left out of the call.
SessionSummary summary(const QString& id, std::optional<QString> title, std::optional<QString> prompt,
    std::optional<QString> channel = std::nullopt)
{
    SessionSummary s;
    s.sessionId = id;
    s.title = std::move(title);
    s.firstPrompt = std::move(prompt);
    s.channel = std::move(channel);
    return s;
}

} // namespace

class TestChatPageRules : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void sessionTitle_data();
    void sessionTitle();
    void banner_data();
    void banner();
    void sendableContent_data();
    void sendableContent();
};

void TestChatPageRules::sessionTitle_data()
{
    QTest::addColumn<std::optional<QString>>("active");
    QTest::addColumn<QString>("expected");

    const QString forty = QString(40, u'x');
    QTest::newRow("no conversation") << std::optional<QString>() << u"New conversation"_s;
    QTest::newRow("not in the list") << std::optional<QString>(u"missing"_s) << u"Orvane"_s;
    // The session "w" has both a channel and a title, so this row fixes which of the two comes
    // first.
    QTest::newRow("wechat wins over the title") << std::optional<QString>(u"w"_s) << u"WeChat Channel"_s;
    QTest::newRow("title trimmed") << std::optional<QString>(u"t"_s) << u"Quarterly plan"_s;
    // Three spaces count as no title, and the prompt that stands in is trimmed too: " What moved?
    // " gives "What moved?".
    QTest::newRow("blank title falls to the prompt") << std::optional<QString>(u"b"_s) << u"What moved?"_s;
    QTest::newRow("prompt of 40 whole") << std::optional<QString>(u"p40"_s) << forty;
    // The limit is 40 characters before the ellipsis: 41 characters become the first 40 plus "…",
    // so the result is itself 41 long.
    QTest::newRow("prompt of 41 cut") << std::optional<QString>(u"p41"_s) << forty + u"…"_s;
    // Here the title is absent and the prompt is only spaces, which ends in the same fallback as
    // an id that isn't listed.
    QTest::newRow("nothing to show") << std::optional<QString>(u"e"_s) << u"Orvane"_s;
    QTest::newRow("first of two with the id") << std::optional<QString>(u"dup"_s) << u"First"_s;
}

void TestChatPageRules::sessionTitle()
{
    QFETCH(std::optional<QString>, active);
    QFETCH(QString, expected);
    const QString forty = QString(40, u'x');
    // One list serves all rows, and its order matters only for the two "dup" entries: swapping
    // them would make the last row expect the wrong title.
    const QList<SessionSummary> summaries {
        summary(u"w"_s, u"Has a title"_s, std::nullopt, u"wechat"_s),
        summary(u"t"_s, u"  Quarterly plan  "_s, u"ignored"_s),
        summary(u"b"_s, u"   "_s, u" What moved? "_s),
        summary(u"p40"_s, std::nullopt, forty),
        summary(u"p41"_s, std::nullopt, forty + u'y'),
        summary(u"e"_s, std::nullopt, u"  "_s),
        summary(u"dup"_s, u"First"_s, std::nullopt),
        summary(u"dup"_s, u"Second"_s, std::nullopt),
    };
    QCOMPARE(resolveSessionTitle(active, summaries), expected);
}

void TestChatPageRules::banner_data()
{
    QTest::addColumn<LiveState>("state");
    QTest::addColumn<std::optional<QString>>("lastError");
    // The enum class travels as a plain int, so both the rows and the comparison in banner() cast
    // it explicitly.
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("retry");

    using K = ConnectivityBanner::Kind;
    const std::optional<QString> none;
    QTest::newRow("connecting") << LiveState::Connecting << none << int(K::Progress) << u"Reconnecting…"_s << false;
    QTest::newRow("closed") << LiveState::Closed << none << int(K::Progress) << u"Reconnecting…"_s << false;
    QTest::newRow("refreshing") << LiveState::RefreshingAuth << none << int(K::Progress) << u"Refreshing session…"_s << false;
    // The error carries text after a colon and still gets the sign-in message, so the cause is not
    // matched as a whole string. Retry is off for this error only.
    QTest::newRow("auth rejected")
        << LiveState::Error << std::optional<QString>(u"auth_rejected: expired"_s) << int(K::Error)
        << u"Session expired. Please sign in again."_s << false;
    QTest::newRow("no token") << LiveState::Error << std::optional<QString>(u"no_token"_s) << int(K::Error)
                              << u"Connection lost. Tap retry."_s << true;
    QTest::newRow("other error") << LiveState::Error << std::optional<QString>(u"socket: refused"_s)
                                 << int(K::Error) << u"Can't reach the server. Tap retry."_s << true;
    QTest::newRow("error without a cause") << LiveState::Error << none << int(K::Error)
                                           << u"Can't reach the server. Tap retry."_s << true;
    QTest::newRow("idle") << LiveState::Idle << none << int(K::None) << QString() << false;
    // The state decides before the error text does: the same "no_token" that gives a retry banner
    // under Error gives none once authed.
    QTest::newRow("authed, old error kept") << LiveState::Authed << std::optional<QString>(u"no_token"_s)
                                            << int(K::None) << QString() << false;
}

void TestChatPageRules::banner()
{
    QFETCH(LiveState, state);
    QFETCH(std::optional<QString>, lastError);
    QFETCH(int, kind);
    QFETCH(QString, text);
    QFETCH(bool, retry);
    const ConnectivityBanner banner = connectivityBanner(state, lastError);
    QCOMPARE(int(banner.kind), kind);
    QCOMPARE(banner.text, text);
    QCOMPARE(banner.retry, retry);
}

void TestChatPageRules::sendableContent_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("image");
    QTest::addColumn<bool>("sendable");
    QTest::newRow("empty") << QString() << false << false;
    QTest::newRow("blank lines") << u" \n\t "_s << false << false;
    // The spaces around the text don't stop it from being sendable; only text that is blank
    // throughout does, and then only without an image.
    QTest::newRow("text") << u" hi "_s << false << true;
    QTest::newRow("image alone") << QString() << true << true;
}

void TestChatPageRules::sendableContent()
{
    QFETCH(QString, text);
    QFETCH(bool, image);
    QFETCH(bool, sendable);
    QCOMPARE(composerHasSendableContent(text, image), sendable);
}

// The rules need no window or display, so a core application is enough.
QTEST_GUILESS_MAIN(TestChatPageRules)
#include "tst_chat_page_rules.moc"
