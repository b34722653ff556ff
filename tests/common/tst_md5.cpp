#include "testenv.h"

#include "installation.h"
#include "modMD5.h"

class TestMd5 : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void digest_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("hex");
        // RFC 1321, appendix A.5.
        QTest::newRow("empty") << "" << "d41d8cd98f00b204e9800998ecf8427e";
        QTest::newRow("a") << "a" << "0cc175b9c0f1b6a831c399e269772661";
        QTest::newRow("abc") << "abc" << "900150983cd24fb0d6963f7d28e17f72";
        QTest::newRow("message digest") << "message digest" << "f96b697d7cb7938d525a2f31aaf161d0";
        QTest::newRow("alphabet") << "abcdefghijklmnopqrstuvwxyz" << "c3fcd3d76192e4007dfb496cca67e13b";
        QTest::newRow("62 characters")
            << "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789"
            << "d174ab98d277d9f5a5611c2c9f419d9f";
        QTest::newRow("80 digits")
            << "12345678901234567890123456789012345678901234567890123456789012345678901234567890"
            << "57edf4a22be3c955ac49da2e2107b67a";
        // 56 bytes: the length no longer fits the first block.
        QTest::newRow("two blocks") << "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq"
                                    << "8215ef0796a20bcaaae116d3876c664a";
        // One byte per character, Windows-1252: the euro sign is byte 0x80.
        QTest::newRow("windows-1252") << QString(QChar(0x20AC)) << "8d39dd7eef115ea6975446ef4082951f";
    }
    void digest()
    {
        QFETCH(QString, text);
        QFETCH(QString, hex);
        QCOMPARE(GetMD5Hex(text), hex);
    }

    void signature()
    {
        const QString expected = "957a71a7788cdfda99cc697208ce6754";
        QCOMPARE(RequestSignatureWith("12345678", "ACME01", "AbCdEfGhIjKlMn"), expected);
        installation::SetValue("Installation", "SignaturePrefix", "12345678");
        installation::SetValue("Installation", "SignatureSuffix", "AbCdEfGhIjKlMn");
        QCOMPARE(RequestSignature("ACME01"), expected);
    }
};

TAVELLE_TEST_MAIN(TestMd5)
#include "tst_md5.moc"
