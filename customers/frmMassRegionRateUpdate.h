#pragma once
// Changes the hourly rate, the flat fee or both of every region at once, by a factor or
// by an amount added to each value. One statement with no condition, so it reaches every
// region, the default one included.
#include "modRegions.h"

#include <QDialog>
#include <QString>
#include <vector>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

// The entry as the box shows it once the focus leaves: "#.00" (".88", "-5.00"); a text
// that is not a number stays as typed.
QString MassRateEntryText(const QString& text);
// A number other than 0 (0.004 is refused once formatted to ".00").
bool IsMassRateEntry(const QString& formatted);
// A rate after the change, to the cent as it is stored.
double MassRateResult(bool percentage, double entry, double value);
// The question before the update: what it does ("Multiply the hourly rates by 1.10 (+10%)"),
// to how many regions, and each region's figures before and after ("65.00 -> 71.50").
QString MassRateQuestion(bool percentage, const QString& formatted, bool hourly, bool flat,
    const std::vector<RegionRates>& regions);

class frmMassRegionRateUpdate : public QDialog {
    Q_OBJECT
public:
    explicit frmMassRegionRateUpdate(QWidget* parent = nullptr);

    QGroupBox* Frame1 = nullptr;
    QRadioButton* Option1 = nullptr;
    QRadioButton* Option2 = nullptr;
    QLineEdit* Text1 = nullptr;
    QGroupBox* Frame2 = nullptr;
    QCheckBox* chkHourlyRate = nullptr;
    QCheckBox* chkFlatRate = nullptr;
    QLabel* lblError = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;

    void Form_Load();
    void Text1_LostFocus();
    void cmdOK_Click();
    void cmdCancel_Click();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};
