/*
 * Pins the exact bytes encodeClientEvent produces for the client events, and checks that toJson
 * describes the same object. The table compares raw text because a parsed QJsonObject does not
 * keep the order in which keys were written, so a change of key order would go unnoticed there.
 * Between them, the rows also fix which members disappear when they have no value and which are
 * written even when empty.
 */
#include "realtime/client_event.h"

#include <QJsonDocument>
#include <QTest>

using namespace orvane;
using namespace Qt::StringLiterals;

class TestClientEvent : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void encodesInWireOrder_data();
    void encodesInWireOrder();
    void objectMatchesText();
};

void TestClientEvent::encodesInWireOrder_data()
{
    QTest::addColumn<ClientEvent>("event");
    QTest::addColumn<QByteArray>("text");

    QTest::newRow("auth") << ClientEvent(AuthClientEvent { u"tok"_s })
                          << R"({"type":"auth","token":"tok"})"_ba;
    QTest::newRow("start") << ClientEvent(StartSessionEvent { u"s"_s })
                           << R"({"type":"start_session","sessionId":"s"})"_ba;
    // An unset locale leaves out its key instead of writing null, and the empty attachment list
    // leaves out its key as well. The quotes inside the text come out escaped with backslashes.
    QTest::newRow("user_input plain")
        << ClientEvent(UserInputEvent { u"s"_s, u"hi \"there\""_s, std::nullopt, u"m1"_s, {} })
        << R"({"type":"user_input","sessionId":"s","text":"hi \"there\"","messageId":"m1"})"_ba;
    // The text here is a null QString, yet the key is still written, as an empty string, because a
    // message may consist of attachments alone.
    QTest::newRow("user_input with locale and image")
        << ClientEvent(UserInputEvent { u"s"_s, QString(), u"zh"_s, u"m1"_s,
               { WireAttachment { u"image/jpeg"_s, u"AAEC"_s } } })
        << R"({"type":"user_input","sessionId":"s","text":"","locale":"zh","messageId":"m1","attachments":[{"mime":"image/jpeg","dataBase64":"AAEC"}]})"_ba;
    QTest::newRow("edit")
        << ClientEvent(EditUserMessageEvent { u"s"_s, u"old"_s, u"new"_s, u"text"_s, u"en"_s })
        << R"({"type":"edit_user_message","sessionId":"s","targetId":"old","newId":"new","newText":"text","locale":"en"})"_ba;
    QTest::newRow("edit without locale")
        << ClientEvent(EditUserMessageEvent { u"s"_s, u"old"_s, u"new"_s, u"t"_s, std::nullopt })
        << R"({"type":"edit_user_message","sessionId":"s","targetId":"old","newId":"new","newText":"t"})"_ba;
    QTest::newRow("cancel") << ClientEvent(CancelEvent { u"s"_s })
                            << R"({"type":"cancel","sessionId":"s"})"_ba;
    QTest::newRow("permission with persist")
        << ClientEvent(PermissionResponseEvent { u"s"_s, u"r"_s, u"allow"_s, u"session"_s })
        << R"({"type":"permission_response","sessionId":"s","requestId":"r","decision":"allow","persistAs":"session"})"_ba;
    // Without a persist value the object ends after the decision.
    QTest::newRow("permission deny")
        << ClientEvent(PermissionResponseEvent { u"s"_s, u"r"_s, u"deny"_s, std::nullopt })
        << R"({"type":"permission_response","sessionId":"s","requestId":"r","decision":"deny"})"_ba;
    QTest::newRow("question answered")
        << ClientEvent(QuestionResponseEvent { u"s"_s, u"r"_s, { { u"Colour?"_s, u"red"_s } } })
        << R"({"type":"question_response","sessionId":"s","requestId":"r","answers":{"Colour?":"red"}})"_ba;
    // An empty answer map is written as {}, unlike the empty attachment list of user_input, which
    // is left out.
    QTest::newRow("question skipped")
        << ClientEvent(QuestionResponseEvent { u"s"_s, u"r"_s, {} })
        << R"({"type":"question_response","sessionId":"s","requestId":"r","answers":{}})"_ba;
    QTest::newRow("resume with uuid") << ClientEvent(ResumeSessionEvent { u"s"_s, u"u9"_s })
                                      << R"({"type":"resume_session","sessionId":"s","afterUuid":"u9"})"_ba;
    QTest::newRow("resume without uuid")
        << ClientEvent(ResumeSessionEvent { u"s"_s, std::nullopt })
        << R"({"type":"resume_session","sessionId":"s"})"_ba;
    QTest::newRow("wechat init") << ClientEvent(WechatConnectInitEvent {})
                                 << R"({"type":"wechat_connect_init"})"_ba;
    QTest::newRow("wechat disconnect")
        << ClientEvent(WechatConfigUpdateEvent { u"b"_s, false })
        << R"({"type":"wechat_config_update","botId":"b","enabled":false})"_ba;
    // Only the unset botId disappears; enabled is written although it is false.
    QTest::newRow("wechat disconnect no bot")
        << ClientEvent(WechatConfigUpdateEvent { std::nullopt, false })
        << R"({"type":"wechat_config_update","enabled":false})"_ba;
    QTest::newRow("non-ascii text")
        << ClientEvent(UserInputEvent { u"s"_s, u"你好\n"_s, std::nullopt, u"m"_s, {} })
        << QByteArray(R"({"type":"user_input","sessionId":"s","text":")") + u"你好"_s.toUtf8()
            + QByteArray(R"(\n","messageId":"m"})");
}

void TestClientEvent::encodesInWireOrder()
{
    QFETCH(ClientEvent, event);
    QFETCH(QByteArray, text);
    QCOMPARE(encodeClientEvent(event), text);
}

// Parses the encoded text back and compares it with toJson. Object equality ignores key order, so
// this checks names and values only and leaves the order to the table.
void TestClientEvent::objectMatchesText()
{
    const ClientEvent event = UserInputEvent { u"s"_s, u"t"_s, u"en"_s, u"m"_s,
        { WireAttachment { u"image/png"_s, u"QQ=="_s } } };
    const QJsonObject fromText = QJsonDocument::fromJson(encodeClientEvent(event)).object();
    QCOMPARE(toJson(event), fromText);
    // Looks for the key itself, since reading a value would not clearly tell a missing member from
    // one set to null.
    QVERIFY(!toJson(ResumeSessionEvent { u"s"_s, std::nullopt }).contains(u"afterUuid"_s));
}

QTEST_GUILESS_MAIN(TestClientEvent)
#include "tst_client_event.moc"
