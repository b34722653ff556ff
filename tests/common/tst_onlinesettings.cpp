/*
 * Checks how a window's tagged controls become the text batches that carry its settings.
 * CollectOnlineSettings reads a window into OnlineSetting entries of tag, name and value, and
 * BuildSettingsBatches joins these into numbered a/b pairs, closing each batch with CNT= and its
 * pair count. Three tests build the entries by hand to reach the length limit and the entries left
 * out; the last runs both steps on real widgets. The tests share no state.
 */
#include "modTQOnline.h"
#include "onlinesettings.h"
#include "testenv.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QRadioButton>

namespace {

QList<OnlineSetting> TextBoxes(int count, int length)
{
    QList<OnlineSetting> boxes;
    for (int i = 1; i <= count; ++i)
        boxes.append(
            { "RegistryText", QString("t%1").arg(i, 2, 10, QChar('0')), QString(length, 'v') });
    return boxes;
}

int PairCount(const QString& batch)
{
    return batch.mid(batch.lastIndexOf("CNT=") + 4).toInt();
}

template <typename T> T* Marked(QWidget* parent, const char* name, const char* tag)
{
    auto* control = new T(parent);
    control->setObjectName(name);
    if (tag)
        control->setProperty("tag", QString(tag));
    return control;
}

} // namespace

class TestOnlineSettings : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void fortyTextBoxesMakeTwoBatches()
    {
        // A pair takes 61 characters up to number 9 and 63 from 10 on. After 24 pairs the text is
        // 549 + 945 = 1,494 long, still within 1,500; pair 25 makes it 1,557 and closes the batch,
        // leaving 15.
        const QStringList batches = BuildSettingsBatches(TextBoxes(40, 50));
        QCOMPARE(batches.size(), 2);
        QCOMPARE(PairCount(batches[0]), 25);
        QCOMPARE(PairCount(batches[1]), 15);
        QVERIFY(batches[0].startsWith("1a=t01&1b=" + QString(50, 'v') + "&2a=t02&"));
        QVERIFY(batches[0].endsWith("&25a=t25&25b=" + QString(50, 'v') + "&CNT=25"));
        // Numbering starts again in the next batch.
        QVERIFY(batches[1].startsWith("1a=t26&"));
        QVERIFY(batches[1].endsWith("&15b=" + QString(50, 'v') + "&CNT=15"));
    }

    void batchLimit_data()
    {
        QTest::addColumn<int>("valueLength");
        QTest::addColumn<QList<int>>("pairs");
        // "1a=x&1b=" + value + "&" is 9 characters plus the value.
        QTest::newRow("exactly 1,500 is not sent yet") << 1491 << QList<int> { 2, 0 };
        QTest::newRow("1,501 is sent") << 1492 << QList<int> { 1, 1 };
    }
    void batchLimit()
    {
        QFETCH(int, valueLength);
        QFETCH(QList<int>, pairs);
        // With 1,491 the first pair only reaches the limit, so the checkbox joins it and the batch
        // is sent with two; the closing batch still follows, with CNT=0.
        const QList<OnlineSetting> controls { { "RegistryText", "x", QString(valueLength, 'v') },
            { "RegistryCheckbox", "y", "1" } };
        const QStringList batches = BuildSettingsBatches(controls);
        QList<int> counts;
        for (const QString& batch : batches)
            counts.append(PairCount(batch));
        QCOMPARE(counts, pairs);
    }

    void nothingMarkedStillSendsOneBatch()
    {
        QCOMPARE(BuildSettingsBatches({}), QStringList { "CNT=0" });
        // Tags match by exact case, and txtLocationDB is left out even when tagged.
        QCOMPARE(BuildSettingsBatches({ { "registrytext", "a", "1" }, { "", "b", "2" },
                     { "RegistryText", "txtLocationDB", "ACME01" } }),
            QStringList { "CNT=0" });
    }

    void windowControlsInCreationOrder()
    {
        QWidget window;
        auto* name = Marked<QLineEdit>(&window, " txtName", "RegistryText");
        // The name loses its leading space and the text its outer ones. Inside the text the slash,
        // plus, ampersand and delete character are percent-encoded, while the space stays.
        name->setText("  a/b+c &d\x7f ");
        auto* group = new QGroupBox(&window);
        auto* check = Marked<QCheckBox>(group, "chkGrey", "RegistryCheckbox");
        check->setTristate(true);
        check->setCheckState(Qt::PartiallyChecked);
        Marked<QCheckBox>(group, "chkOff", "RegistryCheckbox");
        Marked<QRadioButton>(group, "optA", "RegistryOption")->setChecked(true);
        Marked<QRadioButton>(group, "optB", "RegistryOption");
        auto* combo = Marked<QComboBox>(&window, "cboMode", "RegistryText");
        combo->addItems({ "One", "Two" });
        combo->setCurrentIndex(1);
        Marked<QLineEdit>(&window, "txtEmpty", "RegistryText");
        Marked<QLineEdit>(&window, "txtUntagged", nullptr)->setText("x");
        Marked<QLineEdit>(&window, "txtLocationDB", "RegistryText")->setText("ACME01");
        // Radio buttons exclude each other only among siblings, so this one on the window and optA
        // in the group can both be checked.
        auto* reference = Marked<QRadioButton>(&window, "optTRUE", nullptr);
        reference->setChecked(true);

        QCOMPARE(BuildSettingsBatches(CollectOnlineSettings(&window, reference)),
            QStringList { "1a=txtName&1b=a%2Fb%2Bc %26d%7F&2a=chkGrey&2b=2&3a=chkOff&3b=0&"
                          "4a=optA&4b=True&5a=optB&5b=False&6a=cboMode&6b=Two&7a=txtEmpty&7b=&"
                          "CNT=7" });
    }
};

TAVELLE_TEST_MAIN(TestOnlineSettings)
#include "tst_onlinesettings.moc"
