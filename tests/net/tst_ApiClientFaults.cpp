#include "net/ApiFixture.h"
#include "support/TestMain.h"

#include <QBuffer>
#include <QNetworkReply>

using namespace Qt::StringLiterals;
using fixtures::finish;

namespace {

/// Far more than the client reads of any answer.
QByteArray endless(const QByteArray& status)
{
    return "HTTP/1.1 "_ba + status + "\r\nContent-Type: application/json\r\n\r\n"
        + QByteArray(qsizetype{40} * 1024 * 1024, ' ') + "[]";
}

/// Failed in a way that Qt has no name for.
class NamelessFailure final : public QNetworkReply {
public:
    explicit NamelessFailure(const QString& words)
    {
        setRequest(QNetworkRequest(QUrl(u"http://127.0.0.1:1/x"_s)));
        setError(UnknownNetworkError, words);
        setFinished(true);
    }
    void abort() override { }

protected:
    qint64 readData(char*, qint64) override { return -1; }
};

} // namespace

/// What Qt's network stack does behind our back, and what broken servers send.
class TestApiClientFaults final : public fixtures::ApiTest {
    Q_OBJECT

private Q_SLOTS:
    void init() { serve(); }

    void cleanup() { end(); }

    void a_change_arrives_once_when_the_server_closes_after_reading_it_data()
    {
        QTest::addColumn<QByteArray>("verb");
        QTest::newRow("POST") << "POST"_ba;
        QTest::newRow("PUT") << "PUT"_ba;
        QTest::newRow("DELETE") << "DELETE"_ba;
    }
    void a_change_arrives_once_when_the_server_closes_after_reading_it()
    {
        QFETCH(const QByteArray, verb);
        m_server->on(verb, "/api/order", StubAnswer::closed());
        const ReplyOutcome outcome = change(verb, u"/api/order"_s);
        QVERIFY(!outcome.ok);
        QCOMPARE(outcome.status, 0);
        QCOMPARE(outcome.error, u"Connection closed"_s);
        // A second copy would come on a new connection; this read shows that none is on its way.
        QVERIFY(readError(u"/later"_s).contains(u"stub has no"_s));
        QCOMPARE(m_server->count(verb, "/api/order"), 1);
    }

    void a_change_arrives_once_when_a_kept_connection_closes_data()
    {
        a_change_arrives_once_when_the_server_closes_after_reading_it_data();
    }
    void a_change_arrives_once_when_a_kept_connection_closes()
    {
        QFETCH(const QByteArray, verb);
        m_server->on("GET", "/warm", StubAnswer::json("[]"));
        QCOMPARE(readError(u"/warm"_s), u"(a document)"_s);
        m_server->on(verb, "/api/order", StubAnswer::closed());
        const ReplyOutcome outcome = change(verb, u"/api/order"_s);
        QCOMPARE(outcome.error, u"Connection closed"_s);
        QCOMPARE(readError(u"/warm"_s), u"(a document)"_s);
        QCOMPARE(m_server->count(verb, "/api/order"), 1);
    }

    void a_sign_in_arrives_once_when_the_server_closes_after_reading_it()
    {
        m_server->on("POST", "/api/auth/login", StubAnswer::closed());
        QSignalSpy failed(&*m_api, &ApiClient::loginFailed);
        m_api->login(u"a@b.c"_s, u"pw"_s);
        QTRY_COMPARE(failed.size(), 1);
        QCOMPARE(failed.at(0).at(0).toString(), u"Connection closed"_s);
        QCOMPARE(m_server->count("POST", "/api/auth/login"), 1);
    }

    void a_redirect_is_an_error_and_does_not_carry_the_token_data()
    {
        QTest::addColumn<int>("status");
        for (const int status : {301, 302, 303, 307, 308})
            QTest::addRow("%d", status) << status;
    }
    void a_redirect_is_an_error_and_does_not_carry_the_token()
    {
        QFETCH(const int, status);
        StubHttpServer other;
        other.on("GET", "/stolen", StubAnswer::json("[]"));
        const StubAnswer away = StubAnswer::redirect(other.url() + u"/stolen"_s, status);
        for (const char* verb : {"GET", "POST", "PUT", "DELETE"})
            m_server->on(verb, "/x", away);
        QCOMPARE(readError(u"/x"_s), u"The server answered with a redirect"_s);
        for (const char* verb : {"POST", "PUT", "DELETE"}) {
            const ReplyOutcome outcome = change(verb, u"/x"_s);
            QVERIFY(!outcome.ok);
            QCOMPARE(outcome.status, status);
            QCOMPARE(outcome.error, u"The server answered with a redirect"_s);
        }
        QCOMPARE(other.requests().size(), 0);
        QCOMPARE(m_server->requests().size(), 4);
    }

    void a_change_leaves_while_stuck_reads_hold_every_connection()
    {
        m_server->on("GET", "/stuck", StubAnswer::held());
        m_server->on("POST", "/order", StubAnswer::json("{}"));
        for (int i = 0; i < 9; ++i)
            m_api->get(u"/stuck"_s, [](const QJsonDocument&, const QString&) {});
        QTRY_COMPARE(m_server->heldCount(), 6);
        QVERIFY(finish(m_api->post(u"/order"_s, {})).ok);
        QCOMPARE(m_server->count("GET", "/stuck"), 6);
    }

    void a_change_leaves_however_many_have_no_answer()
    {
        m_server->on("POST", "/order", StubAnswer::held());
        QStringList unanswered;
        for (int i = 0; i < 14; ++i) {
            const QNetworkReply* reply = m_api->post(u"/order"_s, {{u"n"_s, i}});
            QVERIFY(reply->isRunning());
            unanswered.append(uR"(POST /order {"n":%1})"_s.arg(i));
        }
        QTRY_COMPARE(m_server->heldCount(), 14);
        QCOMPARE(m_api->unansweredChanges(), unanswered);
        while (m_server->release(StubAnswer::json("{}"))) { }
        QTRY_COMPARE(m_api->unansweredChanges(), QStringList());
        // What is free again is used again.
        QVERIFY(finish(m_api->put(u"/order"_s, {})).status == 404);
        QVERIFY(m_server->connectionCount() <= 14);
    }

    void a_failure_without_words_is_a_closed_connection()
    {
        // As Qt leaves it when a connection is reset while it is being made.
        NamelessFailure reply(QBuffer().errorString());
        QCOMPARE(reply.errorString(), u"Unknown error"_s);
        QCOMPARE(ReplyOutcome::read(&reply).error, u"Connection closed"_s);
    }

    void a_failure_without_a_name_keeps_its_words()
    {
        NamelessFailure reply(u"Network dropped connection on reset"_s);
        QCOMPARE(
            ReplyOutcome::read(&reply).error, u"Network dropped connection on reset (http://127.0.0.1:1)"_s);
    }

    void an_endless_reply_is_given_up()
    {
        const QByteArray tooMuch = endless("200 OK"_ba);
        m_server->on("GET", "/x", StubAnswer::raw(tooMuch));
        m_server->on("POST", "/x", StubAnswer::raw(tooMuch));
        QSignalSpy tooLarge(&*m_api, &ApiClient::replyTooLarge);
        QCOMPARE(readError(u"/x"_s), u"Operation canceled"_s);
        QCOMPARE(tooLarge.size(), 1);
        QCOMPARE(tooLarge.takeFirst().at(0).toString(), u"/x"_s);
        const ReplyOutcome outcome = change("POST", u"/x"_s);
        QVERIFY(outcome.isUnanswered());
        QCOMPARE(outcome.error, u"no answer; it may have been carried out"_s);
        QCOMPARE(tooLarge.size(), 0);
    }

    void an_endless_refusal_is_a_refusal()
    {
        const QByteArray tooMuch = endless("403 Forbidden"_ba);
        m_server->on("GET", "/x", StubAnswer::raw(tooMuch));
        m_server->on("POST", "/x", StubAnswer::raw(tooMuch));
        QCOMPARE(readError(u"/x"_s), u"refused; the reason did not arrive"_s);
        const ReplyOutcome outcome = change("POST", u"/x"_s);
        QVERIFY(!outcome.isUncertain());
        QCOMPARE(outcome.error, u"refused; the reason did not arrive"_s);
    }

    void a_large_reply_of_five_megabytes_is_read()
    {
        m_server->on("GET", "/x", StubAnswer::json("[\"" + QByteArray(5'000'000, 'x') + "\"]"));
        const QSignalSpy tooLarge(&*m_api, &ApiClient::replyTooLarge);
        QCOMPARE(readError(u"/x"_s), u"(a document)"_s);
        QCOMPARE(tooLarge.size(), 0);
    }

    void a_body_cut_short_is_an_error()
    {
        m_server->on("GET", "/x", StubAnswer::raw("HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\n[1,2"));
        const QString error = readError(u"/x"_s);
        QVERIFY(!error.isEmpty());
        QVERIFY(error != u"(a document)"_s);
    }

    void a_body_cut_short_without_a_length_never_passes_for_data()
    {
        m_server->on("GET", "/x", StubAnswer::raw("HTTP/1.1 200 OK\r\n\r\n[1,2"));
        QCOMPARE(readError(u"/x"_s), QString()); // a success, as far as Qt can tell
    }

    void a_bad_chunk_never_passes_for_data()
    {
        m_server->on("GET", "/x",
            StubAnswer::raw("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5\r\n[1,2,\r\nzz\r\n"));
        QVERIFY(readError(u"/x"_s) != u"(a document)"_s);
    }

    void a_dripping_reply_is_read_to_its_end()
    {
        const QByteArray body = R"([1,2,3])";
        m_server->on("GET", "/x", StubAnswer::dripping(body));
        std::optional<QJsonDocument> result;
        m_api->get(u"/x"_s, [&](const QJsonDocument& document, const QString&) { result = document; });
        QTRY_COMPARE(m_server->count("GET", "/x"), 1);
        for (qsizetype i = 0; i < body.size(); ++i) {
            QVERIFY(!result);
            m_server->drip();
            QCoreApplication::processEvents();
        }
        QTRY_VERIFY(result);
        QCOMPARE(result->toJson(QJsonDocument::Compact), body);
    }

    void a_refused_connection_is_an_error_with_a_text()
    {
        const QString server = m_server->url();
        m_server->shutDown();
        QCOMPARE(readError(u"/x"_s), u"Connection refused (%1)"_s.arg(server));
        QCOMPARE(change("POST", u"/x"_s).error, u"Connection refused (%1)"_s.arg(server));
    }

    void a_connection_error_names_the_server_without_what_is_private()
    {
        const QString port = QString::number(QUrl(m_server->url()).port());
        m_server->shutDown();
        TerminalSettings::instance().setServerUrl(u"http://me:secret@127.0.0.1:%1/sub?q=1"_s.arg(port));
        QCOMPARE(readError(u"/x?accountId=a1"_s), u"Connection refused (http://127.0.0.1:%1)"_s.arg(port));
        TerminalSettings::instance().setServerUrl(u"http://no-such-host.invalid:%1"_s.arg(port));
        QCOMPARE(readError(u"/x"_s),
            u"Host no-such-host.invalid not found (http://no-such-host.invalid:%1)"_s.arg(port));
    }

    void an_answer_of_the_server_is_passed_on_without_its_address()
    {
        m_server->on("GET", "/x", StubAnswer::json(R"({"message":"No such account"})", 404));
        QCOMPARE(readError(u"/x"_s), u"No such account"_s);
    }

    void a_reset_in_mid_request_is_an_error_with_a_text()
    {
        m_server->on("POST", "/x", StubAnswer::held());
        QNetworkReply* reply = m_api->post(u"/x"_s, {});
        QTRY_COMPARE(m_server->heldCount(), 1);
        m_server->cutAll();
        const ReplyOutcome outcome = finish(reply);
        QVERIFY(!outcome.ok);
        QVERIFY(!outcome.error.isEmpty());
        QCOMPARE(m_server->count("POST", "/x"), 1);
    }

    void error_texts_never_carry_the_token()
    {
        m_server->on("GET", "/message", StubAnswer::message(u"Bad token token-1234!"_s, 401));
        m_server->on(
            "GET", "/reason", StubAnswer::raw("HTTP/1.1 500 No token-1234\r\nContent-Length: 0\r\n\r\n"));
        QCOMPARE(readError(u"/message"_s), u"Bad token [hidden]!"_s);
        const QString error = readError(u"/reason"_s);
        QVERIFY2(error.contains(u"No [hidden]"_s), qPrintable(error));
    }

    void a_huge_message_is_cut()
    {
        m_server->on("GET", "/x", StubAnswer::message(QString(5'000'000, u'x'), 500));
        QCOMPARE(readError(u"/x"_s).size(), 301);
    }
};

TAVORAN_TEST(TestApiClientFaults)
#include "tst_ApiClientFaults.moc"
