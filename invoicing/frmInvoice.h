#pragma once
// "Create Invoices": one account and a date range, the account's open trips of the range in
// a grid, the options of the invoice and statement run and an additional comment. Create
// Invoice and Create Statement hand over to CreateInvoiceOrStatement ("CreateInvoiceOrStatement"
// in the command registry): it refreshes the search (cmdFetch_Click with blnCopyForReport set,
// so that the search also stages the trips and the account), gathers the run's input from the
// boxes, runs it (modInvoiceRun) and shows the result: the number, the document, its print,
// the e-mail window (modInvoiceDelivery) and the upload.
#include <QWidget>

class FlexGrid;
class QueryResult;
class QAction;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QMenuBar;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QToolBar;

class frmInvoice : public QWidget {
    Q_OBJECT
public:
    explicit frmInvoice(QWidget* parent = nullptr);

    // Options (Frame3).
    QGroupBox* Frame3 = nullptr;
    QCheckBox* chkAutoEmailInvoice = nullptr;
    QCheckBox* chkSimulateOnly = nullptr;
    QCheckBox* chkDisplay = nullptr;
    QCheckBox* chkSuppressPrint = nullptr;
    QCheckBox* chkUsePastInvoiceNo = nullptr;
    QComboBox* cboPastInvoiceNumbers = nullptr;
    QLabel* Label5 = nullptr;
    QLineEdit* txtNewInvoiceNum = nullptr;
    QPushButton* cmdPrepareInvoice = nullptr;
    QPushButton* cmdPrepareStatement = nullptr;
    QPushButton* cmdClose = nullptr;

    QTabWidget* SSTab1 = nullptr;
    // Account and dates (Frame2, tab "Default").
    QGroupBox* Frame2 = nullptr;
    QLabel* Label2 = nullptr;
    QLineEdit* txtAccountID = nullptr;
    QPushButton* cmdAccount = nullptr;
    QLabel* lblAccount = nullptr;
    QLabel* Label3 = nullptr;
    QPushButton* cmdDateFrom = nullptr;
    QLineEdit* txtDateFrom = nullptr;
    QLabel* Label4 = nullptr;
    QPushButton* cmdDateTo = nullptr;
    QLineEdit* txtDateTo = nullptr;
    FlexGrid* grdInvoice = nullptr;
    QPushButton* cmdFetch = nullptr;
    QPushButton* cmdClear = nullptr;
    // Tab "Additional Info".
    QLabel* Label6 = nullptr;
    QPlainTextEdit* txtAdditionalComments = nullptr;
    QCheckBox* chkPreviousComments = nullptr;
    QPushButton* cmdSaveComment = nullptr;

    // Buttons 1 to 4: Find, CREATE INVOICE, CREATE STATEMENT, Close; the picture numbers
    // of the main window's list are in each action's property "picture".
    QToolBar* Toolbar1 = nullptr;
    QList<QAction*> toolbarButtons;
    QMenuBar* menuBar = nullptr;
    QMenu* mnuForm = nullptr;
    QAction* mnuFormClose = nullptr;
    QMenu* mnuPrint = nullptr;
    QAction* mnuPrintInvoice = nullptr;
    QAction* mnuPrintStatement = nullptr;
    QAction* ProcessAllOpenOrders = nullptr;
    QAction* PrintStatementAllAccounts = nullptr;
    QAction* mnuSeparator = nullptr;
    QAction* mnuPrintDisplayAcctsOpenOrders = nullptr;

    // Set by the run before it calls cmdFetch_Click: the search then also stages its rows.
    // The grid fill clears it.
    bool blnCopyForReport = false;
    // True after a search whose list, or the local copy the run asked for, is not complete
    // (no answer, too many rows, a staging failure or a wait that gave up); the user has
    // been told, and a run must not go on with it.
    bool blnSearchFailed = false;
    // Auto Email Invoice as it was when Simulate Only was checked.
    int intAutoEmailBeforeSimulate = 0;

    void txtAccountID_Click();
    void cmdAccount_Click();
    void cmdDateFrom_Click();
    void cmdDateTo_Click();
    void cmdFetch_Click();
    // Both period boxes hold a date or nothing; else the first that does not is marked and named.
    bool PeriodIsDates();
    void cmdClear_Click();
    void cmdPrepareInvoice_Click();
    void cmdPrepareStatement_Click();
    void cmdClose_Click();
    void Toolbar1_ButtonClick(int index);
    void ProcessAllOpenOrders_Click();
    void PrintStatementAllAccounts_Click();
    void mnuPrintDisplayAcctsOpenOrders_Click();

    // The grid shows the trips a document was just made of, with the number and status
    // they now carry; an invoice's trips are no longer open, so Create Invoice waits for a
    // search.
    void ShowDocumentTrips(const QueryResult& trips, bool invoiced);

    // Options and comment (frmInvoice_options.cpp).
    void chkSimulateOnly_Click();
    void chkUsePastInvoiceNo_Click();
    void cboPastInvoiceNumbers_Click();
    void txtAdditionalComments_Change();
    void cmdSaveComment_Click();
    void chkPreviousComments_Click();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildWindow();
    void BuildMenus();
    void BuildOptions();
    void ConnectOptions();
    void Form_Load();
    void FillInvoiceGrid();
    void ShowTripRows(const QueryResult& trips);
    void LayOutGrid(int rowHeight);
    void FitShortColumns();
    bool StageForReport(const QueryResult& trips);
    void RunCreate(const QString& kind);
    void SetInvoiceEnabled(bool enabled);
    void SetStatementEnabled(bool enabled);
    void SetSingleRunsEnabled(bool enabled);

    bool m_fitted = false;
    bool m_invoicedShown = false; // the grid shows the trips of the invoice just made
};

// The run of kind "I" (invoice) or any other (statement) from the window
// (frmInvoice_documents.cpp). Returns why the written document was not uploaded, empty when
// it was or there was nothing to do; the user has been told of that and of anything else.
QString CreateInvoiceOrStatement(frmInvoice& window, const QString& kind);

// The Advanced menu's batches (modInvoiceBatch) with the window's period and choices; the
// window follows each account handled. The list only writes and shows the accounts.
void ProcessAllOpenOrders(frmInvoice& window);
void PrintStatementAllAccounts(frmInvoice& window);
void DisplayAccountsWithOpenOrders(frmInvoice& window);
