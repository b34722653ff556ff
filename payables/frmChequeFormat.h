#pragma once
// "Print Cheques": the office measures its cheque layout here. The sixteen distances of
// ChequeFormat.ini are typed into boxes, a drawn cheque shows where the five items land
// while they are typed, a sample cheque prints, and the cheque date layout is chosen.
#include "modChequePrint.h"

#include <QList>
#include <QWidget>

class QAction;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPrinter;
class QPushButton;
class QToolBar;

class frmChequeFormat : public QWidget {
    Q_OBJECT
public:
    explicit frmChequeFormat(QWidget* parent = nullptr);

    QToolBar* Toolbar1 = nullptr;
    QList<QAction*> toolbarButtons; // Save, Print Sample, Close

    QGroupBox* Frame1 = nullptr; // "Layout Measurements (Inches)"
    QLineEdit* txtPosPayToOrdX = nullptr;
    QLineEdit* txtPosPayToOrdY = nullptr;
    QLineEdit* txtPosAmtWordsX = nullptr;
    QLineEdit* txtPosAmtWordsY = nullptr;
    QLineEdit* txtPosAmtNumX = nullptr;
    QLineEdit* txtPosAmtNumY = nullptr;
    QLineEdit* txtPosDateX = nullptr;
    QLineEdit* txtPosDateY = nullptr;
    QLineEdit* txtPosMemoX = nullptr;
    QLineEdit* txtPosMemoY = nullptr;
    QLineEdit* txtPagePosX = nullptr;
    QLineEdit* txtPagePosY = nullptr;
    QLineEdit* txtPagePosX2 = nullptr;
    QLineEdit* txtPagePosY2 = nullptr;
    QLineEdit* txtPagePosX3 = nullptr;
    QLineEdit* txtPagePosY3 = nullptr;
    QComboBox* cboDateFormat = nullptr;

    QFrame* frameChequeLayout = nullptr;
    QLineEdit* txtPayToTheOrderOf = nullptr;
    QLineEdit* txtAmountWords = nullptr;
    QLineEdit* txtAmountNum = nullptr;
    QLineEdit* txtDate = nullptr;
    QLineEdit* txtMemo = nullptr;
    QLabel* lblPayToOrdText = nullptr;
    QLabel* lbl100 = nullptr;
    QLabel* lblDollarSign = nullptr;
    QLabel* lblDateText = nullptr;
    QLabel* lblMemoText = nullptr;
    QFrame* PayToOrdHORIZ = nullptr;
    QFrame* PayToOrdVERT = nullptr;
    QFrame* AmtDescHORIZ = nullptr;
    QFrame* AmtDescVERT = nullptr;
    QFrame* AmtNumHORIZ = nullptr;
    QFrame* AmtNumVERT = nullptr;
    QFrame* DateHORIZ = nullptr;
    QFrame* DateVERT = nullptr;
    QFrame* MemoHORIZ = nullptr;
    QFrame* MemoVERT = nullptr;
    QPushButton* cmdSave = nullptr; // not shown: toolbar button 1 runs it

    // The sixteen boxes in the line order of the layout file.
    QList<QLineEdit*> LayoutBoxes() const;
    ChequeLayout BoxLayout() const;
    // The fixed sample: a person's name, 1234.56, today and "Sample Cheque Print".
    static ChequeTexts SampleCheque();

    void LayoutChequePreview();
    // Writes the layout file and the date layout; false (and told) when the file could not
    // be written.
    bool cmdSave_Click();
    // On the default printer, or the one given; false after the window showed why not.
    bool PrintSampleCheque();
    bool PrintSampleCheque(QPrinter& printer);
    void Toolbar1_ButtonClick(int index);

private:
    // One printed item: its two boxes, its preview box, caption and guide lines.
    struct Item {
        QLineEdit* x;
        QLineEdit* y;
        QLineEdit* preview;
        QLabel* caption; // left of the preview box; the words' "/100" is on its right
        QFrame* horizontal;
        QFrame* vertical;
    };

    void BuildLayoutFrame();
    void BuildPreview();
    void Form_Load();
    void ConnectItems();
    void ShowGuide(const Item& item, bool horizontal);

    QList<Item> m_items;
};
