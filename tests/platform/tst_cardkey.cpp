// Each company's card key is derived from the office's secret and the company: an md5 read
// in a data service address signs no card call, and no two companies or offices share one.
#include "cardprocessorbook.h"
#include "dataservicefixture.h"
#include "processorfixture.h"
#include "signature.h"
#include "testenv.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUuid>

class TestCardKey : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void keyOfTheOfficeAndTheCompany()
    {
        const QString key = CompanyCardKey("OFFICEA");
        QCOMPARE(key.size(), 64);
        QCOMPARE(key, CompanyCardKey("OFFICEA"));
        QVERIFY(key != DataServiceFixture::signature("OFFICEA"));
        QVERIFY(key != CompanyCardKey("OFFICEB"));
        QVERIFY(key != CompanyCardKey("OtherPrefix", "OtherSuffix", "OFFICEA"));
        // The parts' split counts: the same bytes cut elsewhere are another office.
        QVERIFY(CompanyCardKey("ab", "c", "X") != CompanyCardKey("a", "bc", "X"));
    }

    // A call signed under the company's request md5, as the processor took them before, is
    // refused; under its card key it is answered.
    void processorTakesTheCardKeyOnly()
    {
        ProcessorFixture processor;
        QVERIFY(processor.start());
        const auto signedWith = [](const QString& key) {
            const qint64 at = QDateTime::currentSecsSinceEpoch();
            const QString nonce = QString::fromLatin1(QUuid::createUuid().toRfc4122().toHex());
            const QStringList args { "c", "9001" };
            return QJsonDocument(QJsonObject { { "company", "OFFICEA" }, { "time", double(at) },
                                     { "nonce", nonce },
                                     { "sign",
                                         cardprocessor::RequestSign(
                                             key, "OFFICEA", "XCLookup", at, nonce, args) },
                                     { "method", "XCLookup" },
                                     { "args", QJsonArray::fromStringList(args) } })
                .toJson(QJsonDocument::Compact);
        };
        const QByteArray md5 = processor.exchange(signedWith(DataServiceFixture::signature("OFFICEA")));
        QVERIFY2(md5.contains("Invalid MD5"), md5.constData());
        const QByteArray own = processor.exchange(signedWith(CompanyCardKey("OFFICEA")));
        QVERIFY2(!own.contains("refused"), own.constData());
    }
};

TAVELLE_TEST_MAIN(TestCardKey)
#include "tst_cardkey.moc"
