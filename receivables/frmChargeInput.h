#pragma once
// The payment terminal: one card sale (split over a second card when the first takes only
// part), card void, cash payment or cash void on the invoice selected in the receive-
// payments window. It books nothing itself; the outcome goes back into that window's
// payment members and into the properties below, which the opener reads as it closes.
#include <QDialog>
#include <optional>

class CardTransaction;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class frmReceivePayment;

class frmChargeInput : public QDialog {
    Q_OBJECT
    Q_PROPERTY(QString TransType MEMBER TransType)
    Q_PROPERTY(QString CC MEMBER CC)
    Q_PROPERTY(QString CCExpiry MEMBER CCExpiry)
    Q_PROPERTY(QString CardShown MEMBER CardShown)
    Q_PROPERTY(QString Amount MEMBER Amount)
    Q_PROPERTY(bool bSendPaymentReceipt MEMBER bSendPaymentReceipt)
    Q_PROPERTY(double FirstApprovedAmount MEMBER FirstApprovedAmount)
    Q_PROPERTY(double SecondApprovedAmount MEMBER SecondApprovedAmount)
    Q_PROPERTY(QString ProcessorFailure MEMBER ProcessorFailure)
public:
    explicit frmChargeInput(QWidget* parent = nullptr);

    QString TransType;
    QString CC;
    // A void's card as its receipt names it, shown in place of the card on file.
    QString CardShown;
    QString CCExpiry;
    QString Amount;
    bool bSendPaymentReceipt = false;
    // Each card's approved amount that still stands (0: declined, or reversed).
    double FirstApprovedAmount = 0;
    double SecondApprovedAmount = 0;
    // A void that failed inside the processor's call: its words (the opener asks what it did).
    QString ProcessorFailure;

    QLineEdit* txtAmount;
    QLabel* lblAmount;
    QLineEdit* txtCC;
    QLabel* lblCC;
    QLineEdit* txtCCExpiry;
    QLabel* lblCCExpiry;
    QPlainTextEdit* txtLog;
    QLabel* lblStatus;
    QCheckBox* chkSendPaymentReceipt;
    QPushButton* cmdAccept;
    QPushButton* cmdClose;
    QPushButton* cmdPrintReceipt;

    void AppendLog(const QString& entry);

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool m_toldUnanswered = false;
    // The card box as the vault filled it; another text there is a card the clerk typed.
    QString m_shownCard;
    // A typed card taken already: the box's masked text, and its token at the processor.
    QString m_typedShown;
    QString m_typedToken;
    // The token of the card the clerk chose or typed (the vault's when the box is as filled);
    // empty, with the clerk told, when the box holds no card.
    std::optional<QString> ChosenCard(const QString& onFile);
    void Activate();
    bool ValidateAmount();
    void cmdAccept_Click();
    void cmdPrintReceipt_Click();
    void EmailPaymentReceipt(frmReceivePayment& payments);
    void ProcessCardPurchase(frmReceivePayment& payments);
    void ProcessCardVoid(frmReceivePayment& payments);
    void ProcessCash(frmReceivePayment& payments, int line);
    std::shared_ptr<CardTransaction> Create();
    qint32 Handle();
    int m_attempts = 0;
};
