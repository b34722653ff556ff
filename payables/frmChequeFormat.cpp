/*
 * Builds the window where cheque positions are typed in inches and shown at once on a drawn cheque
 * of 72 pixels to the inch. The constructor creates the measurement boxes and the preview widgets,
 * ties the five printed items together in m_items, connects them, and only then loads the layout
 * in use. From there a change in an item's X or Y box runs LayoutChequePreview, while focus on
 * such a box runs ShowGuide. LayoutBoxes gives the one order in which loading, checking, saving
 * and sample printing go through the sixteen boxes. Saving checks the boxes, writes the layout
 * file and then stores the date format, while a sample prints straight from the boxes.
 */
#include "frmChequeFormat.h"

#include "focushooks.h"
#include "formcontrols.h"
#include "globals.h"
#include "modChequePrint.h"
#include "modDateFunctions.h"
#include "modInvoicesStaging.h"
#include "msgbox.h"
#include "numbertowords.h"
#include "optionboxes.h"
#include "payableswindows.h"
#include "translateform.h"
#include "twips.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

// The drawn cheque stands for 8.5 by 3.5 inches.
constexpr int kPreviewWidth = 612;
// At the scale below this is 252 / 72 = 3.5 inches. Width and height must change together, or the
// drawing loses the cheque's proportions.
constexpr int kPreviewHeight = 252;
// 612 / 8.5 = 72 pixels to the inch. LayoutChequePreview works out the same figure from the
// frame's actual width, so the frame has to keep kPreviewWidth for the fixed lines and the moved
// items to agree.
constexpr double kPreviewInch = kPreviewWidth / 8.5;

// Background of the preview box whose X or Y is being edited; ShowGuide gives the other four
// kOtherItem.
const QColor kFocusedItem(0, 255, 0);
const QColor kOtherItem(255, 255, 255);

// Rounds to the nearest pixel: 1.6 inches is 115.2 and gives 115, 1.95 inches is 140.4 and gives
// 140.
int Pixels(double inches)
{
    return qRound(inches * kPreviewInch);
}

// The object name matters beyond lookup: BuildPreview picks out the guide lines by the ending of
// their names. The line belongs to its parent and has no position until the caller or ShowGuide
// sets one.
QFrame* NewLine(QWidget* parent, const char* name, bool horizontal)
{
    auto* line = new QFrame(parent);
    line->setObjectName(QString::fromLatin1(name));
    line->setFrameShape(horizontal ? QFrame::HLine : QFrame::VLine);
    line->setFrameShadow(QFrame::Plain);
    line->setLineWidth(1);
    return line;
}

// A fixed line of the drawn cheque, in inches from its corner.
void DrawLine(QWidget* cheque, const char* name, double x, double y, double width)
{
    NewLine(cheque, name, true)->setGeometry(Pixels(x), Pixels(y), Pixels(width), 1);
}

// The width is in inches of the drawn cheque, so 3.5 becomes 252 pixels, while the height follows
// the font through the size hint. No position is set here; LayoutChequePreview moves the box once
// the measurements are known.
QLineEdit* NewPreviewBox(QWidget* cheque, const char* name, const QString& text, double width)
{
    QLineEdit* box = NewBox(cheque, name);
    box->setText(text);
    box->resize(Pixels(width), box->sizeHint().height());
    return box;
}

// Sized to its text at once because no layout manages the drawn cheque's children; without it the
// label would keep a default size and cut or misplace the text.
QLabel* NewCaption(QWidget* cheque, const char* name, const QString& text)
{
    QLabel* caption = NewLabel(cheque, name, text);
    caption->adjustSize();
    return caption;
}

} // namespace

frmChequeFormat::frmChequeFormat(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmChequeFormat"));
    setWindowTitle(QStringLiteral("Print Cheques"));

    // NewToolbar fills toolbarButtons in the order of this list, and that order is what gives
    // Toolbar1_ButtonClick its numbers. The lambda below takes i by value, since the loop variable
    // is gone when a button is pressed; button 0 in the list arrives as index 1.
    Toolbar1 = NewToolbar(
        this, { { "   Save   ", 62 }, { "Print Sample", 48 }, { "Close", 60 } }, toolbarButtons);
    for (int i = 0; i < toolbarButtons.size(); ++i)
        connect(toolbarButtons[i], &QAction::triggered, this,
            [this, i] { Toolbar1_ButtonClick(i + 1); });

    // Both builders must run before the layouts below, which place Frame1, frameChequeLayout and
    // cboDateFormat, and before m_items, which copies the pointers they assign.
    BuildLayoutFrame();
    BuildPreview();
    cmdSave = NewButton(this, "cmdSave", QStringLiteral("Save Settings"));
    cmdSave->setVisible(false);
    connect(cmdSave, &QPushButton::clicked, this, [this] { cmdSave_Click(); });

    auto* right = new QVBoxLayout;
    right->addWidget(frameChequeLayout);
    auto* dateRow = new QHBoxLayout;
    dateRow->addWidget(NewLabel(this, "lblDateFormat", QStringLiteral("Date Format")));
    dateRow->addWidget(cboDateFormat);
    dateRow->addStretch();
    right->addLayout(dateRow);
    right->addStretch();

    auto* body = new QHBoxLayout;
    body->addWidget(Frame1, 0, Qt::AlignTop);
    body->addLayout(right);
    auto* page = new QVBoxLayout(this);
    page->addWidget(Toolbar1);
    page->addLayout(body);

    // One row per printed item, in the member order of Item. The amount in words has no caption on
    // its left, hence the nullptr that LayoutChequePreview tests for. The page positions are left
    // out because they move the whole cheque on the sheet and change nothing inside the drawing.
    m_items = {
        { txtPosPayToOrdX, txtPosPayToOrdY, txtPayToTheOrderOf, lblPayToOrdText, PayToOrdHORIZ,
            PayToOrdVERT },
        { txtPosAmtWordsX, txtPosAmtWordsY, txtAmountWords, nullptr, AmtDescHORIZ, AmtDescVERT },
        { txtPosAmtNumX, txtPosAmtNumY, txtAmountNum, lblDollarSign, AmtNumHORIZ, AmtNumVERT },
        { txtPosDateX, txtPosDateY, txtDate, lblDateText, DateHORIZ, DateVERT },
        { txtPosMemoX, txtPosMemoY, txtMemo, lblMemoText, MemoHORIZ, MemoVERT },
    };
    // Connected after m_items is filled, as it loops over that list, and before Form_Load, whose
    // setText calls then already move the preview.
    ConnectItems();
    Form_Load();
}

// Builds the grid of measurement boxes from top to bottom. The two lambdas share row by reference
// and each moves it on by one, so the order of the calls is the order on screen. The date format
// box is created here too, but the constructor places it outside the frame.
void frmChequeFormat::BuildLayoutFrame()
{
    Frame1 = new QGroupBox(QStringLiteral("Layout Measurements (Inches)"), this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    auto* grid = new QGridLayout(Frame1);
    int row = 0;
    // Fills columns 1 and 2 of the current row and leaves column 0 free, which lets the second
    // call share its row with the "Page Position" label.
    const auto headings = [&] {
        grid->addWidget(NewLabel(Frame1, "lblX", QStringLiteral("X")), row, 1, Qt::AlignHCenter);
        grid->addWidget(NewLabel(Frame1, "lblY", QStringLiteral("Y")), row, 2, Qt::AlignHCenter);
        ++row;
    };
    // x and y are references to the member pointers, so the call both creates the boxes and stores
    // them in the class. Until a row's call has run, its two members are still null.
    const auto boxRow = [&](const char* label, const QString& caption, QLineEdit*& x,
                            const char* xName, QLineEdit*& y, const char* yName) {
        grid->addWidget(NewLabel(Frame1, label, caption), row, 0);
        x = NewBox(Frame1, xName);
        y = NewBox(Frame1, yName);
        for (QLineEdit* box : { x, y })
            box->setMaximumWidth(70);
        grid->addWidget(x, row, 1);
        grid->addWidget(y, row, 2);
        ++row;
    };
    headings();
    boxRow("lblPayee", QStringLiteral("Payee"), txtPosPayToOrdX, "txtPosPayToOrdX", txtPosPayToOrdY,
        "txtPosPayToOrdY");
    boxRow("lblAmtDescription", QStringLiteral("Amt Description"), txtPosAmtWordsX,
        "txtPosAmtWordsX", txtPosAmtWordsY, "txtPosAmtWordsY");
    boxRow("lblAmtNumeric", QStringLiteral("Amt Numeric"), txtPosAmtNumX, "txtPosAmtNumX",
        txtPosAmtNumY, "txtPosAmtNumY");
    boxRow(
        "lblDate", QStringLiteral("Date"), txtPosDateX, "txtPosDateX", txtPosDateY, "txtPosDateY");
    boxRow(
        "lblMemo", QStringLiteral("Memo"), txtPosMemoX, "txtPosMemoX", txtPosMemoY, "txtPosMemoY");

    QLabel* copies = NewLabel(Frame1, "lblCopies",
        QStringLiteral("The following coordinates determine the position of the cheque relative "
                       "to the entire page.  You can print up to 3 duplicate copies of the same "
                       "cheque three times on the same page.  Leave blank to not print "
                       "duplicates."));
    copies->setWordWrap(true);
    // Spans all three columns; the increment after use moves the following label to a row of its
    // own.
    grid->addWidget(copies, row++, 0, 1, 3);
    // row is not advanced here, so the X and Y headings land beside this label.
    grid->addWidget(NewLabel(Frame1, "lblPagePosition", QStringLiteral("Page Position")), row, 0);
    headings();
    boxRow("lblCopy1", QStringLiteral("Copy 1"), txtPagePosX, "txtPagePosX", txtPagePosY,
        "txtPagePosY");
    boxRow("lblCopy2", QStringLiteral("Copy 2"), txtPagePosX2, "txtPagePosX2", txtPagePosY2,
        "txtPagePosY2");
    boxRow("lblCopy3", QStringLiteral("Copy 3"), txtPagePosX3, "txtPagePosX3", txtPagePosY3,
        "txtPagePosY3");
    QLabel* warning = NewLabel(Frame1, "lblWarning",
        QStringLiteral("Warning: These measurements are approximations only.  You may need to "
                       "adjust the values to match your specific printer."));
    warning->setWordWrap(true);
    grid->addWidget(warning, row++, 0, 1, 3);
    Frame1->setFixedWidth(300);

    // Editable, because Form_Load shows the stored format with setEditText, which has no effect on
    // a combo box that cannot be edited.
    cboDateFormat = NewCombo(this, "cboDateFormat", true);
    cboDateFormat->addItems(
        { QStringLiteral("YYYYMMDD"), QStringLiteral("MMDDYYYY"), QStringLiteral("DDMMYYYY") });
}

// Creates the children of the drawn cheque in stacking order: among siblings, Qt puts a later
// child above an earlier one. The fixed lines therefore come first, then the boxes and captions,
// and the guide lines last. Items get no position here.
void frmChequeFormat::BuildPreview()
{
    frameChequeLayout = new QFrame(this);
    frameChequeLayout->setObjectName(QStringLiteral("frameChequeLayout"));
    frameChequeLayout->setFrameShape(QFrame::Box);
    frameChequeLayout->setFixedSize(kPreviewWidth, kPreviewHeight);
    QWidget* cheque = frameChequeLayout;

    // The cheque's own lines, drawn first so that the items stand over them.
    DrawLine(cheque, "Line1", 1.6, 1.5, 4.9);
    DrawLine(cheque, "Line2", 0.3, 1.95, 6.5);
    DrawLine(cheque, "Line3", 0.4, 3.1, 3.6);
    DrawLine(cheque, "Line4", 5.0, 3.1, 3.1);
    NewCaption(cheque, "lblSignature", QStringLiteral("Signature"))
        ->move(Pixels(5.0), Pixels(3.15));

    txtPayToTheOrderOf = NewPreviewBox(
        cheque, "txtPayToTheOrderOf", QStringLiteral("Cheque Recipient (Payee)"), 3.5);
    txtAmountWords = NewPreviewBox(
        cheque, "txtAmountWords", QStringLiteral("Description of Amount in Words"), 5.2);
    // Starts empty, so its textChanged has not fired and txtAmountWords keeps its sample wording
    // until an amount is typed.
    txtAmountNum = NewPreviewBox(cheque, "txtAmountNum", QString(), 1.1);
    txtDate = NewPreviewBox(cheque, "txtDate", QStringLiteral(" "), 1.3);
    txtMemo = NewPreviewBox(cheque, "txtMemo", QStringLiteral("General Comment(s)"), 3.2);
    lblPayToOrdText = NewCaption(cheque, "lblPayToOrdText", QStringLiteral("Pay To The Order Of"));
    lbl100 = NewCaption(cheque, "lbl100", QStringLiteral("/100"));
    lblDollarSign = NewCaption(cheque, "lblDollarSign", QStringLiteral("$"));
    lblDateText = NewCaption(cheque, "lblDateText", QStringLiteral("Date"));
    lblMemoText = NewCaption(cheque, "lblMemoText", QStringLiteral("Memo"));

    // The ten guides must end in HORIZ or VERT, because the loop below hides them by that ending.
    // A guide named otherwise would show with the window, before any box has the focus.
    PayToOrdHORIZ = NewLine(cheque, "PayToOrdHORIZ", true);
    PayToOrdVERT = NewLine(cheque, "PayToOrdVERT", false);
    AmtDescHORIZ = NewLine(cheque, "AmtDescHORIZ", true);
    AmtDescVERT = NewLine(cheque, "AmtDescVERT", false);
    AmtNumHORIZ = NewLine(cheque, "AmtNumHORIZ", true);
    AmtNumVERT = NewLine(cheque, "AmtNumVERT", false);
    DateHORIZ = NewLine(cheque, "DateHORIZ", true);
    DateVERT = NewLine(cheque, "DateVERT", false);
    MemoHORIZ = NewLine(cheque, "MemoHORIZ", true);
    MemoVERT = NewLine(cheque, "MemoVERT", false);
    // QLabel is itself a QFrame, so this search also returns the captions, besides the fixed lines
    // Line1 to Line4. The test on the name keeps those visible.
    for (QFrame* guide : cheque->findChildren<QFrame*>(Qt::FindDirectChildrenOnly)) {
        if (guide->objectName().endsWith(QLatin1String("HORIZ"))
            || guide->objectName().endsWith(QLatin1String("VERT")))
            guide->setVisible(false);
    }
}

// The lambdas copy the Item, that is its six pointers, so they don't depend on the loop variable
// or on m_items staying unchanged.
void frmChequeFormat::ConnectItems()
{
    for (const Item& item : m_items) {
        for (QLineEdit* box : { item.x, item.y }) {
            // Any edit lays out all five items again, not just the one edited, so captions and
            // "/100" follow their boxes.
            connect(box, &QLineEdit::textChanged, this, [this] { LayoutChequePreview(); });
            const bool horizontal = box == item.x;
            OnFocusIn(box, [this, item, horizontal] { ShowGuide(item, horizontal); });
            QFrame* guide = horizontal ? item.horizontal : item.vertical;
            // Hides only the guide. The item keeps its focus colour until ShowGuide runs for
            // another box.
            OnFocusOut(box, [guide] { guide->setVisible(false); });
        }
    }
    // The wording follows the typed amount through a signal, one way only: editing the words does
    // not change the number.
    connect(txtAmountNum, &QLineEdit::textChanged, this, [this](const QString& amount) {
        txtAmountWords->setText(numbertowords::AmountInWords(LeadingNumber(amount)));
    });
}

// Fills the boxes from the layout in use. Each setText that changes a text already redraws the
// preview through ConnectItems, with some boxes still waiting for their value; the call at the end
// is the one that counts.
void frmChequeFormat::Form_Load()
{
    // Set ahead of the layout, since a longer currency symbol makes a wider caption, which
    // PlaceCaption has to measure.
    lblDollarSign->setText(option::CurrencySymbol(QStringLiteral("$")));

    // Until a layout is saved the boxes show a standard cheque's, never all zeros.
    const ChequeLayout layout = ChequeLayoutInUse();
    const QList<QLineEdit*> boxes = LayoutBoxes();
    for (int line = 0; line < ChequeLayoutLines; ++line)
        boxes[line]->setText(ChequeLayoutBoxText(layout[line]));

    cboDateFormat->setEditText(ChequeDateFormatSetting());
    TranslateForm(this, gstrLanguage);
    // After the translation, so that the captions stand left of their boxes at their new width.
    LayoutChequePreview();
}

// X and Y alternate, item after item, then copy after copy. Form_Load and BoxLayout match this
// list to the layout lines by index, and cmdSave_Click derives the box names from it, so a swap
// here would load, save and name the wrong distances.
QList<QLineEdit*> frmChequeFormat::LayoutBoxes() const
{
    return { txtPosPayToOrdX, txtPosPayToOrdY, txtPosAmtWordsX, txtPosAmtWordsY, txtPosAmtNumX,
        txtPosAmtNumY, txtPosDateX, txtPosDateY, txtPosMemoX, txtPosMemoY, txtPagePosX, txtPagePosY,
        txtPagePosX2, txtPagePosY2, txtPagePosX3, txtPagePosY3 };
}

namespace {

// A caption stands left of its item, on the cheque: on two lines ending at the item's foot
// when one line would pass the cheque's edge, above the item when even that has no room.
void PlaceCaption(QLabel* caption, const QRect& item)
{
    // The inside of the frame, without its border, in the same coordinates as the item.
    const QRect cheque = caption->parentWidget()->contentsRect();
    // Can be zero or less when the item sits at the left edge. Both width tests then fail and the
    // caption goes above: an item at X 0, Y 1 has its top at 72, and the caption ends there.
    const int room = item.left() - cheque.left();
    // Undoes the wrapping an earlier pass may have left, so that the width measured next is that
    // of a single line.
    caption->setWordWrap(false);
    caption->adjustSize();
    if (caption->width() <= room) {
        caption->move(item.left() - caption->width(), item.top());
        return;
    }
    const QFontMetrics metrics = caption->fontMetrics();
    int longestWord = 0;
    for (const QString& word : caption->text().split(u' ', Qt::SkipEmptyParts))
        longestWord = qMax(longestWord, metrics.horizontalAdvance(word));
    // What the label adds around its text. It is added to the longest word below, because a word
    // that fits only without it would still be cut.
    const int margins = caption->width() - metrics.horizontalAdvance(caption->text());
    if (longestWord + margins <= room) {
        caption->setWordWrap(true);
        caption->setAlignment(Qt::AlignRight | Qt::AlignTop);
        // With the width fixed at room, the label tells how tall the wrapped text becomes.
        const int height = caption->heightForWidth(room);
        caption->resize(room, height);
        // QRect::bottom() is the last row inside the item, hence the + 1. An item on rows 100 to
        // 121 with a caption 34 high gives 122 - 34 = 88, so both end on row 121. The qMax keeps
        // the caption from leaving the cheque at the top.
        caption->move(cheque.left(), qMax(cheque.top(), item.bottom() + 1 - height));
        return;
    }
    caption->move(qMax(cheque.left(), item.left()), qMax(cheque.top(), item.top() - caption->height()));
}

} // namespace

void frmChequeFormat::LayoutChequePreview()
{
    // With the fixed frame of 612 pixels this is 72, so an X of 1.25 puts the item's left edge at
    // pixel 90.
    const double inch = frameChequeLayout->width() / 8.5;
    for (const Item& item : m_items) {
        item.preview->move(qRound(LeadingNumber(item.x->text()) * inch),
            qRound(LeadingNumber(item.y->text()) * inch));
        // Read after the move, since the caption is placed from the item's new position.
        const QRect box = item.preview->geometry();
        if (item.caption)
            PlaceCaption(item.caption, box);
    }
    const QRect words = txtAmountWords->geometry();
    // right() is the last column inside the box, so + 1 is the first one past it; the 20 is a gap
    // in twips, turned into pixels.
    lbl100->move(words.right() + 1 + 20 / kTwipsPerPixel, words.top());
}

// Marks one item and draws the distance being edited. For X the line runs from the left edge to
// the box, along its top; for Y it runs from the top edge down to the box, along its left side.
// With X at 1.25 the horizontal guide is 90 pixels long.
void frmChequeFormat::ShowGuide(const Item& item, bool horizontal)
{
    for (const Item& other : m_items)
        SetBackColor(other.preview, other.preview == item.preview ? kFocusedItem : kOtherItem);
    // The qMax calls below give a negative position a guide of length zero instead of a negative
    // size.
    const QRect box = item.preview->geometry();
    if (horizontal) {
        item.horizontal->setGeometry(0, box.top(), qMax(box.left(), 0), 1);
        item.horizontal->setVisible(true);
    } else {
        item.vertical->setGeometry(box.left(), 0, 1, qMax(box.top(), 0));
        item.vertical->setVisible(true);
    }
}

// Takes the texts as typed, without checking or converting them. cmdSave_Click checks the boxes
// before it calls this.
ChequeLayout frmChequeFormat::BoxLayout() const
{
    ChequeLayout layout;
    const QList<QLineEdit*> boxes = LayoutBoxes();
    for (int line = 0; line < ChequeLayoutLines; ++line)
        layout[line] = boxes[line]->text();
    return layout;
}

// Stops at the first box that fails its check, before anything is written. True means both the
// file and the date format were handled, and the toolbar closes the window only then.
bool frmChequeFormat::cmdSave_Click()
{
    // A position that is no number would print its text at the sheet's corner.
    const QList<QLineEdit*> boxes = LayoutBoxes();
    // One name per X and Y pair, so the index is halved: box 5 is names[2] with an odd index, "Amt
    // Numeric Y (inches)"; box 10 is "Copy 1 X (inches)".
    const QStringList names { "Payee", "Amt Description", "Amt Numeric", "Date", "Memo", "Copy 1",
        "Copy 2", "Copy 3" };
    for (int i = 0; i < boxes.size(); ++i)
        if (!CheckNumberBox(boxes[i],
                QStringLiteral("%1 %2 (inches)").arg(names.value(i / 2), i % 2 ? "Y" : "X")))
            return false;
    const ChequeLayout layout = BoxLayout();
    const QString path = ChequeLayoutFilePath();
    if (!WriteChequeLayoutFile(path, layout)) {
        MsgBox(QStringLiteral("The cheque layout could not be written to %1, so nothing was "
                              "saved.")
                   .arg(QDir::toNativeSeparators(path)),
            vbOKOnly | vbExclamation);
        return false;
    }
    // Comes after the file on purpose: if the file cannot be written, the date format stays as it
    // was, as the message says.
    SaveChequeDateFormatSetting(cboDateFormat->currentText());
    return true;
}

// The values follow the member order of ChequeTexts: payee, amount, date, memo. The 5th of March
// gives a date starting 5/3/, not 05/03/.
ChequeTexts frmChequeFormat::SampleCheque()
{
    const QDate today = Today();
    // The sample date is not laid out as cheque dates are: day/month/year, no leading zeros.
    const QString date
        = QStringLiteral("%1/%2/%3").arg(today.day()).arg(today.month()).arg(today.year());
    return { QStringLiteral("John Sample"), QStringLiteral("1234.56"), date,
        QStringLiteral("Sample Cheque Print") };
}

// Uses the boxes as they stand, not the saved file, so new measurements can be tried on paper
// before they are saved.
bool frmChequeFormat::PrintSampleCheque()
{
    const ChequePrintOutcome printed = PrintCheque(BoxLayout(), SampleCheque());
    // Called without testing the outcome first, so it receives the printed case as well.
    TellChequeNotPrinted(printed);
    return printed.printed;
}

bool frmChequeFormat::PrintSampleCheque(QPrinter& printer)
{
    const ChequePrintOutcome printed = PrintCheque(printer, BoxLayout(), SampleCheque());
    TellChequeNotPrinted(printed);
    return printed.printed;
}

// Indexes count from 1, in the order of the captions given to NewToolbar; a new button in between
// shifts the cases.
void frmChequeFormat::Toolbar1_ButtonClick(int index)
{
    switch (index) {
    case 1:
        // A refused or failed save leaves the window open with the typed values still in it.
        if (cmdSave_Click())
            close();
        break;
    case 2:
        PrintSampleCheque();
        break;
    case 3:
        close();
        break;
    default:
        break;
    }
}
