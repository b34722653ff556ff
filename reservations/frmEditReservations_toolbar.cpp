// The reservation editor's toolbar: the availability board, printing, send, GPS map and void.
#include "commandregistry.h"
#include "discardguard.h"
#include "frmEditReservations.h"
#include "modDateFunctions.h"
#include "modMessages.h"
#include "modReservationChecks.h"
#include "msgbox.h"
#include "printchoice.h"
#include "windowregistry.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPainter>
#include <QPicture>
#include <QPixmap>
#include <QPrinter>
#include <QPushButton>
#include <QTabWidget>
#include <algorithm>
#include <QToolBar>

void frmEditReservations::ConnectToolbar()
{
    for (int i = 0; i < toolbarButtons.size(); ++i)
        connect(toolbarButtons[i], &QAction::triggered, this,
            [this, i] { Toolbar1_ButtonClick(i + 1); });
}

void frmEditReservations::Toolbar1_ButtonClick(int index)
{
    switch (index) {
    case 1:
        OpenAvailabilityBoard();
        break;
    case 2: {
        SetBusyCursor(true);
        // Without a default printer the print dialog is offered (a PDF through Print to
        // File); the window is put back either way.
        QPrinter printer;
        const PrinterChoice choice = ChoosePrinter(printer, this);
        if (choice == PrinterChoice::Default || choice == PrinterChoice::Chosen)
            PrintWindowImages(printer);
        else if (choice == PrinterChoice::NoDialog)
            MsgBox(NoPrinterText(), vbOKOnly | vbInformation, MessageText(21));
        break;
    }
    case 3:
        SendConfirmationFromToolbar();
        break;
    case 4:
        RunCommand(QStringLiteral("GetGPSCoordinates"));
        break;
    case 6:
        if (txtDateCancelled->text().trimmed().isEmpty()) {
            // The cancel date is stored month first whatever the display format.
            QString today, twoWeeks;
            TodayAndTwoWeeks(today, twoWeeks);
            txtDateCancelled->setText(today);
            toolbarButtons[5]->setText(MessageText(152));
            cboStatus->setEditText(MessageText(155));
        } else {
            txtDateCancelled->clear();
            txtDateCancelled->setVisible(false);
            lblDateCancelled->setVisible(false);
            toolbarButtons[5]->setText(MessageText(156));
            cboStatus->setEditText(MessageText(151));
        }
        break;
    default:
        break;
    }

    SetBusyCursor(false);
    ShowPrintLayout(false);
}

void frmEditReservations::ShowPrintLayout(bool printing)
{
    Toolbar1->setVisible(!printing);
    lblConfirmationNo->setVisible(printing);
    for (QWidget* button :
        std::initializer_list<QWidget*> { cmdSave, cmdCancel, cmdViewAccounts, cmdCalendar })
        button->setVisible(!printing);
}

bool frmEditReservations::PrintWindowImages(QPrinter& printer)
{
    lblConfirmationNo->setText(
        MessageText(154) + QLatin1Char(' ') + QString::number(lngCurrentReservID));
    ShowPrintLayout(true);

    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    for (int tab = 0; tab < 2; ++tab) {
        SSTab1->setCurrentIndex(tab);
        if (layout())
            layout()->activate();
        if (tab > 0 && !printer.newPage())
            return false;
        // The whole window on the page, as large as it fits without changing its shape. The
        // widgets paint themselves onto the page, so a PDF holds their text as text (it can
        // be searched and copied), not a picture of it.
        const QRect page = painter.viewport();
        const QSize window = size();
        const double scale = std::min(double(page.width()) / window.width(),
            double(page.height()) / window.height());
        // Recorded first: a widget rendered straight onto a printer is drawn as a picture.
        QPicture recorded;
        {
            QPainter recorder(&recorded);
            render(&recorder, QPoint(), QRegion(),
                QWidget::DrawWindowBackground | QWidget::DrawChildren);
        }
        painter.save();
        painter.translate(page.topLeft());
        painter.scale(scale, scale);
        painter.drawPicture(0, 0, recorded);
        painter.restore();
    }
    return painter.end();
}

void frmEditReservations::SendConfirmationFromToolbar()
{
    lblConfirmationSend->setVisible(true);
    repaint();
    m_recipient = Text1[9]->text();
    // A converted reservation cannot be saved; its stored row, which the window shows
    // unchanged, is what goes out. Anything else goes out only once it is saved, so the
    // customer never gets a confirmation of a row that differs from what was sent.
    if (cmdSave->isEnabled()) {
        if (!SaveFromWindow().saved) {
            lblConfirmationSend->setVisible(false);
            return;
        }
        DiscardGuard::MarkSaved(this);
    }
    setEnabled(false);
    const QString status = cboStatus->currentText();
    RunCommand(
        QStringLiteral("SendReservationConfirmation"), { QVariant::fromValue<QObject*>(this) });
    // The mail's own status write is no other station's change.
    AdoptReservationStatus(lngCurrentReservID, m_seen, status);
    setEnabled(true);
    lblConfirmationSend->setVisible(false);
}

void frmEditReservations::OpenAvailabilityBoard()
{
    gstrBoardVehicleType = cboVehicleType->currentText();
    gstrBoardDriver = cboDriverID->currentText();
    ShowWindow(QStringLiteral("frmVehicleAvailability"), ShowMode::Modal);
    // Without a board there is no answer: the presets left as they were are not one.
    if (!HasWindow(QStringLiteral("frmVehicleAvailability")))
        return;
    if (gstrBoardVehicleType.isEmpty() && gstrBoardDriver.isEmpty())
        return;
    ApplyBoardPick();
}

void frmEditReservations::ApplyBoardPick()
{
    txtEventDate->setText(NormalizeDate(gstrBoardDate));
    cboVehicleType->setEditText(gstrBoardVehicleType);
    cboDriverID->setEditText(gstrBoardDriver);
    txtPickupTime[0]->setText(gstrBoardTimeFrom);
    txtPickupTime[4]->setText(gstrBoardTimeTo);
    gstrBoardVehicleType.clear();
    gstrBoardDriver.clear();
    txtPickupTime[5]->setText(ConvertDBTimeToStandard(gstrBoardTimeFrom).left(5));
    txtPickupTime[9]->setText(ConvertDBTimeToStandard(gstrBoardTimeTo).left(5));
    cboAMPM[0]->setCurrentIndex(cboAMPM[0]->findText(gstrBoardAmPmFrom));
    cboAMPM[4]->setCurrentIndex(cboAMPM[4]->findText(gstrBoardAmPmTo));
    FollowHalfBelow(0);
    m_firstPickup = gstrBoardTimeFrom;
}
