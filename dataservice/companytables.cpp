/*
 * Holds a company database's schema as plain data: one text of tables, one text of indexes and a
 * list of insert statements, with nothing here that opens a database or runs SQL. The three fit
 * together by name and position only. An index entry must name a table and columns that the table
 * list has, and a starting row gives its values in the table list's column order. All of it sits
 * inside string literals, so the compiler catches no misspelt column or miscounted value. A change
 * to a table therefore means checking its index entries and its starting rows by hand.
 */
#include "companytables.h"

// Stored order matters: the programs insert by position and read SELECT * by position.
// DATETIME columns hold date serials; a text written into one is converted by trigger.
// "DEFAULT v" after a type is the value of a column that an insert leaves out.
const char* const kCompanyTableList = R"(
UserDefinedCodes: System TEXT, Code TEXT, Description1 TEXT, Description2 TEXT
NextNumber: Type TEXT, NextNum INTEGER
UserMaster: UserID TEXT, Password TEXT, UserDefinedRef1 TEXT, UserDefinedRef2 TEXT,
    UserDefinedRef3 TEXT
UserSecurity: UserID TEXT, MenuID INTEGER, AccessYN TEXT
Menus: MenuID INTEGER, MenuLevel1 TEXT, MenuLevel2 TEXT, DefaultAccessYN TEXT
FailedEmail: MessageType TEXT, EmailAddress TEXT, AttemptDate DATETIME, StatusText TEXT,
    AttachmentFile TEXT
Accounts: AccountID TEXT, LastName TEXT, FirstName TEXT, Address TEXT, City TEXT, Province TEXT,
    PostalCode TEXT, Country TEXT, Telephone TEXT, Fax TEXT, GratuityPC REAL, ActiveYN TEXT,
    Email TEXT, CreditCardType TEXT, CreditCardNumber TEXT, CreditCardExpiryMMYY TEXT,
    CreditCardName TEXT, UserDefinedAmount1 REAL, UserDefinedAmount2 INTEGER,
    UserDefinedAmount3 INTEGER, UserDefinedRef1 TEXT, UserDefinedRef2 TEXT,
    UserDefinedRef3 TEXT, AutoSendInvoice TEXT, InvoiceFormat INTEGER, AccountCredit REAL,
    CCVaultAccountID TEXT
AccountEmails: AccountID TEXT, EmailAddress TEXT, Name TEXT, UserDefinedRef1 TEXT,
    UserDefinedRef2 TEXT, UserDefinedRef3 TEXT
PassPickupLocation: PassengerID TEXT, Company TEXT, LastName TEXT, FirstName TEXT, Address TEXT,
    City TEXT, Province TEXT, PostalCode TEXT, Country TEXT, Telephone TEXT, Fax TEXT,
    CommissionPC REAL, ActiveYN TEXT, Email TEXT, SocialInsurance TEXT, BankTransitNumber TEXT,
    BankAccountNumber TEXT, SearchType TEXT, BaseSalary REAL, StartDate REAL,
    TerminateDate REAL, UserDefinedAmount1 REAL, UserDefinedAmount2 REAL,
    UserDefinedAmount3 REAL, UserDefinedRef1 TEXT, UserDefinedRef2 TEXT, UserDefinedRef3 TEXT,
    UserDefinedRef4 TEXT, UserDefinedRef5 TEXT, UserDefinedRef6 TEXT, UserDefinedRef7 TEXT,
    UserDefinedRef8 TEXT, UserDefinedRef9 TEXT, Notes TEXT
Locations: Region TEXT, RegionRate REAL, AirportFee REAL
AirlineMaster: Airline TEXT, Code TEXT
Reservations: ID INTEGER, txtCompany TEXT, txtFirstName TEXT, txtLastName TEXT,
    txtBillToAddress TEXT, txtBillToCity TEXT, txtBillToProvince TEXT, txtBillToZip TEXT,
    txtBillToPhone TEXT, txtBillToFax TEXT, txtBillToEmail TEXT, txtPassenger1 TEXT,
    txtPassenger2 TEXT, txtPassenger3 TEXT, txtPassenger4 TEXT, cboVehicleType TEXT,
    txtPickupTime1 TEXT, txtAddressFrom1 TEXT, txtAddressTo1 TEXT, txtPickupTime2 TEXT,
    txtAddressFrom2 TEXT, txtAddressTo2 TEXT, txtPickupTime3 TEXT, txtAddressFrom3 TEXT,
    txtAddressTo3 TEXT, txtPickupTime4 TEXT, txtAddressFrom4 TEXT, txtAddressTo4 TEXT,
    txtAirportName TEXT, cboAirline TEXT, cboTerminal TEXT, txtFlightNo TEXT,
    txtSpecialInstructions TEXT, EventDate DATETIME, ConvertedToOrderYN TEXT, AccountID TEXT,
    RelatedOrderNum INTEGER DEFAULT 0, DriverID TEXT, FinalDismiss TEXT, UserDefinedAmount1 REAL,
    UserDefinedAmount2 REAL, UserDefinedAmount3 REAL, UserDefinedAmount4 REAL,
    UserDefinedAmount5 REAL, UserDefinedRef1 TEXT, UserDefinedRef2 TEXT, UserDefinedRef3 TEXT,
    UserDefinedRef4 TEXT, UserDefinedRef5 TEXT, UserDefinedRef6 TEXT, UserDefinedRef7 TEXT,
    UserDefinedRef8 TEXT, UserDefinedRef9 TEXT, UserDefinedRef10 TEXT, UserDefinedRef11 TEXT,
    UserDefinedRef12 TEXT, UserDefinedRef13 TEXT, UserDefinedRef14 TEXT, UserDefinedRef15 TEXT,
    OrderedBy TEXT, WaitHours1 REAL, WaitHours2 REAL, WaitHours3 REAL, WaitHours4 REAL,
    Stops1 INTEGER, Stops2 INTEGER, Stops3 INTEGER, Stops4 INTEGER, UserDefinedDecimal1 REAL,
    UserDefinedDecimal2 REAL, UserDefinedDecimal3 REAL, UserDefinedDecimal4 REAL,
    UserDefinedDecimal5 REAL, UserDefinedRef16 TEXT, UserDefinedRef17 TEXT,
    UserDefinedRef18 TEXT, UserDefinedRef19 TEXT, UserDefinedRef20 TEXT, TollDistance1 INTEGER,
    TollDistance2 INTEGER, TollDistance3 INTEGER, TollDistance4 INTEGER, DispatchMark TEXT,
    WebMessageID TEXT
Invoices: Date INTEGER, AccountID TEXT, PickupTime TEXT, DismissTime TEXT, Amount REAL,
    Stop REAL, Waiting REAL, Toll REAL, PhoneUse REAL, Gratuity REAL, MiscAmount REAL,
    TotalAmount REAL, LocationFrom TEXT, LocationTo TEXT, Passenger TEXT, PaidYN TEXT,
    AmtPaid REAL, AmtOutstanding REAL, OrderNum INTEGER, Region TEXT, GratuityPC REAL,
    RegionRate REAL, FlatRateYN INTEGER, Notes TEXT, OrderStatus TEXT, VehicleID TEXT,
    DriverID TEXT, DriverCommission REAL, AmtEndorsed REAL, UserDefinedAmount1 INTEGER,
    UserDefinedAmount2 INTEGER, UserDefinedAmount3 INTEGER, UserDefinedAmount4 INTEGER,
    UserDefinedAmount5 INTEGER, UserDefinedRef1 TEXT, UserDefinedRef2 TEXT,
    UserDefinedRef3 TEXT, UserDefinedRef4 TEXT, UserDefinedRef5 TEXT, UserDefinedRef6 TEXT,
    UserDefinedRef7 TEXT, UserDefinedRef8 TEXT, UserDefinedRef9 TEXT, UserDefinedRef10 TEXT,
    UserDefinedRef11 TEXT, UserDefinedRef12 TEXT, UserDefinedRef13 TEXT, UserDefinedRef14 TEXT,
    UserDefinedRef15 TEXT, OrderedBy TEXT, TaxAmount REAL, OtherAmount1 REAL, OtherAmount2 REAL,
    InvoiceNum INTEGER DEFAULT 0, CommissionPaymentID INTEGER DEFAULT 0,
    OtherAmount3 REAL
VendorMaster: VendorID TEXT, Company TEXT, LastName TEXT, FirstName TEXT, Address TEXT,
    City TEXT, Province TEXT, PostalCode TEXT, Country TEXT, Telephone TEXT, Fax TEXT,
    CommissionPC REAL, ActiveYN TEXT, Email TEXT, SocialInsurance TEXT, BankTransitNumber TEXT,
    BankAccountNumber TEXT, SearchType TEXT, BaseSalary REAL, StartDate REAL,
    TerminateDate REAL, UserDefinedAmount1 REAL, UserDefinedAmount2 REAL,
    UserDefinedAmount3 REAL, UserDefinedRef1 TEXT, UserDefinedRef2 TEXT, UserDefinedRef3 TEXT,
    Language TEXT, Ethnicity TEXT, ClassAPermit INTEGER, ClassAEffective TEXT,
    ClassAExpiry TEXT, ClassBPermit INTEGER, ClassBExpiry TEXT, ClassBEffective TEXT,
    ClassCPermit INTEGER, ClassCExpiry TEXT, ClassCEffective TEXT, ClassDPermit INTEGER,
    ClassDExpiry TEXT, ClassDEffective TEXT, Mobile TEXT
VehicleMaster: Vehicle TEXT, Description TEXT, ImageURL TEXT, Year INTEGER, Make TEXT,
    Model TEXT, Colour TEXT, Class TEXT, MaintenanceFrequency INTEGER, SeatingCapacity INTEGER,
    LicensePlate TEXT, VIN TEXT, Mileage REAL, Status INTEGER, MaintenanceFrequencyMiles REAL
VehicleServiceHistory: VehicleID TEXT, SequenceNo INTEGER, ServiceDate DATETIME,
    ServiceType TEXT, Details TEXT, Status TEXT, GrossAmount REAL, AvailableDate DATETIME,
    ServiceMileage REAL
ARReceipts: InvoiceNum INTEGER, ReceiptNum INTEGER, ReceiptDate DATETIME, Amount REAL,
    ApprovalCode TEXT, Voided TEXT, CreditCardNumber TEXT, CreditCardExpiryMMYY TEXT,
    PendingBooking TEXT, CreditBooked REAL DEFAULT 0
PaymentsHeader: PaymentID INTEGER, Payee TEXT, Amount REAL, PaymentDate DATETIME, Notes TEXT,
    PaymentStatus TEXT, ChequeNumber INTEGER, PayeeName TEXT, ChangeCount INTEGER DEFAULT 0
APLedger: DocumentNumber INTEGER, VendorInvoice TEXT, Description TEXT, GrossAmt REAL,
    Payee TEXT, Status TEXT, DateCreated DATETIME, PaymentID INTEGER
PaymentsDetail: PaymentID INTEGER
# The service's own: the write units applied this week, each with the reply it was given
# and the digest of its statements (none in records made before schema 7).
WriteUnits: UnitID TEXT, Reply TEXT, AppliedAt INTEGER, Digest TEXT
# The change count of each record a window edits, kept by the triggers of the versioned
# tables (below): a deleted record keeps its count, negated, so a number used again goes on.
RecordVersions: TableName TEXT, RecordKey TEXT, ChangeCount INTEGER
# The stations that hold card work: the fingerprint of the installation that took the id
# (two that claim one id are told), and the service's time of its last sign of life (its
# claim, or a beat while it waits for the card processor).
Stations: StationID TEXT, Fingerprint TEXT, HostName TEXT, SignAt INTEGER
)";

// Chosen by measuring each path on a company of a million trips: an equality column first,
// then the range. The aging report walks the open trips' own index, in its order.
const char* const kCompanyIndexList = R"(
# The trips list, invoice list and invoicing by date range.
Invoices_Date: Invoices (Date)
# One account's trips, its balances, the invoice run's stamp and rows, the aging of one account.
Invoices_AccountDate: Invoices (AccountID, Date, InvoiceNum)
# An invoice's trips: payments, cancelling, re-printing. Only a statement that compares the
# number may take it, so a list merely ordered by number keeps its date range.
Invoices_InvoiceNum: Invoices (InvoiceNum) WHERE InvoiceNum IS NOT NULL
# The open trips: Receive Payments' list of every account's open invoices. Its terms are
# those the list repeats, so that SQLite takes it.
Invoices_Open: Invoices (InvoiceNum) WHERE AmtOutstanding > 0 AND InvoiceNum > 0
# One account's open trips: Receive Payments' list of an account, which reads its open
# invoices and not its years of paid trips. It covers the list's sub-select, or SQLite takes
# the account index and reads every trip of the account.
Invoices_OpenAccount: Invoices (AccountID, InvoiceNum, AmtOutstanding) WHERE AmtOutstanding > 0 AND InvoiceNum > 0
# The aging's open trips of every account, in its order: the negative amounts too (credit
# lines), which the open-trip indexes above leave out. It holds every column the aging reads,
# so a walk of it costs the open trips alone, never a visit of each trip's row.
Invoices_Aging: Invoices (AccountID, InvoiceNum, OrderNum, UserDefinedAmount2, AmtPaid, AmtOutstanding, Amount, Stop, Waiting, Toll, PhoneUse, Gratuity, MiscAmount, TaxAmount, OtherAmount1) WHERE AmtOutstanding <> 0 AND InvoiceNum > 0
# An account's previous balance before an invoice or a month, alone and for the whole batch:
# only the invoiced trips still owing, which it holds whole, never the account's years of
# paid ones.
Invoices_AccountOwing: Invoices (AccountID, Date, InvoiceNum, AmtOutstanding) WHERE AmtOutstanding <> 0 AND InvoiceNum <> 0
# One trip: the trip editor, its charges and settling.
Invoices_OrderNum: Invoices (OrderNum)
# The account of a trip in every join, and the account editor.
Accounts_AccountID: Accounts (AccountID)
# The customers list, its export and its print, in their order of names.
Accounts_Name: Accounts (FirstName, LastName)
# The receipts of an invoice.
ARReceipts_InvoiceNum: ARReceipts (InvoiceNum)
# The reservation list and the run sheets by event date.
Reservations_EventDate: Reservations (EventDate)
# The availability board, by vehicle type or by driver.
Reservations_VehicleTypeDate: Reservations (cboVehicleType, EventDate)
Reservations_DriverDate: Reservations (DriverID, EventDate)
# An account's reservation history and list.
Reservations_AccountDate: Reservations (AccountID, EventDate)
# The web orders not yet looked at, counted at every start of the main window.
Reservations_WebOrder: Reservations (UserDefinedRef6) WHERE UserDefinedRef6 = 'Y'
# One reservation: the editor, the drivers' answers, the greeting sign.
Reservations_ID: Reservations (ID)
# A payment's trips: the commission it stamped, freed by its void or delete. Partial, so
# the commission range's "not yet paid" (0 or null) keeps its date index.
Invoices_CommissionPaymentID: Invoices (CommissionPaymentID) WHERE CommissionPaymentID IS NOT NULL
# A payment's payee in the payment lists, its details and its cheque.
VendorMaster_VendorID: VendorMaster (VendorID)
# The snapshot's receipts and payables of a month.
ARReceipts_ReceiptDate: ARReceipts (ReceiptDate)
APLedger_DateCreated: APLedger (DateCreated)
# The payments list of those not yet printed, in its order: the open ones alone.
PaymentsHeader_Unprinted: PaymentsHeader (ChequeNumber, PaymentID) WHERE PaymentStatus NOT IN ('Printed', 'Voided')
# A payee's payments, in the list's order.
PaymentsHeader_Payee: PaymentsHeader (Payee, ChequeNumber, PaymentID)
# One payment's header and lines: its save, cheque mark, delete and details.
PaymentsHeader_PaymentID: PaymentsHeader (PaymentID)
APLedger_PaymentID: APLedger (PaymentID)
# A unit sent again or asked about (its id exactly, not as the column's collation folds
# it), and the week's pruning.
WriteUnits_UnitIDExact: WriteUnits (UnitID COLLATE BINARY)
WriteUnits_AppliedAt: WriteUnits (AppliedAt)
# A web mail's reservation, by the mail's Message-ID: the same mail twice is one booking.
Reservations_WebMessageID: UNIQUE Reservations (WebMessageID) WHERE WebMessageID IS NOT NULL AND WebMessageID <> ''
# One row per user: every station that joins a company provisions its administrator.
UserMaster_UserID: UNIQUE UserMaster (UserID)
# A record's change count, read and raised by key.
RecordVersions_Key: UNIQUE RecordVersions (TableName, RecordKey)
# The receipts with a booking under way: a station's card work, looked for each time
# Receive Payments opens, among them only (the station is named inside the text).
ARReceipts_Pending: ARReceipts (InvoiceNum, ReceiptNum) WHERE PendingBooking > ''
# A station's sign of life, read and written by its id.
Stations_StationID: UNIQUE Stations (StationID)
)";

// The first half of each pair repeats the table the statement fills, so rows can be picked by
// table without reading the SQL; the two must agree. The statements name no columns, so each needs
// exactly one value per column: Menus has four, so (14, 'Misc Maint', 'Rates', 'Y') sets MenuID,
// MenuLevel1, MenuLevel2 and DefaultAccessYN. A column added to Menus makes all its inserts here
// fail until they gain a value. They are plain INSERTs and the index list puts no unique key on
// these four tables, so a second run would add every row again, giving NextNumber two 'InvoiceNum'
// rows.
const std::vector<std::pair<std::string, std::string>>& CompanySeedRows()
{
    // What the programs expect a company to start with: they never create these rows.
    static const std::vector<std::pair<std::string, std::string>> rows = {
        { "NextNumber", "INSERT INTO NextNumber VALUES ('AccountNum', 1)" },
        { "NextNumber", "INSERT INTO NextNumber VALUES ('InvoiceNum', 1)" },
        { "NextNumber", "INSERT INTO NextNumber VALUES ('OrderNum', 1)" },
        { "Locations", "INSERT INTO Locations VALUES ('1 - Default', 0, 0)" },
        { "UserDefinedCodes",
            "INSERT INTO UserDefinedCodes VALUES ('VT', 'E', 'Employee Driver', '')" },
        { "UserDefinedCodes", "INSERT INTO UserDefinedCodes VALUES ('VT', 'V', 'Vendor', '')" },
        // The rights catalogue, keyed by the English captions of the commands.
        { "Menus", "INSERT INTO Menus VALUES (1, 'Reservations', ' ', 'Y')" },
        { "Menus", "INSERT INTO Menus VALUES (2, 'Trip History', ' ', 'Y')" },
        { "Menus", "INSERT INTO Menus VALUES (3, 'Print Invoice', ' ', 'Y')" },
        { "Menus", "INSERT INTO Menus VALUES (4, 'Customers', ' ', 'Y')" },
        { "Menus", "INSERT INTO Menus VALUES (5, 'Drivers/Vend', ' ', 'Y')" },
        { "Menus", "INSERT INTO Menus VALUES (6, 'Address Bk', ' ', 'Y')" },
        { "Menus", "INSERT INTO Menus VALUES (7, 'Misc Maint', ' ', 'Y')" },
        { "Menus", "INSERT INTO Menus VALUES (8, 'Availability', ' ', 'Y')" },
        { "Menus", "INSERT INTO Menus VALUES (9, 'A/R', ' ', 'Y')" },
        { "Menus", "INSERT INTO Menus VALUES (10, 'A/P', ' ', 'Y')" },
        { "Menus", "INSERT INTO Menus VALUES (11, 'Reports', ' ', 'Y')" },
        { "Menus", "INSERT INTO Menus VALUES (12, 'Language', ' ', 'Y')" },
        { "Menus", "INSERT INTO Menus VALUES (13, 'Track Drivers by GPS', ' ', 'Y')" },
        { "Menus", "INSERT INTO Menus VALUES (14, 'Misc Maint', 'Rates', 'Y')" },
        { "Menus", "INSERT INTO Menus VALUES (15, 'Misc Maint', 'Fleet', 'Y')" },
        { "Menus", "INSERT INTO Menus VALUES (16, 'Misc Maint', 'Airlines', 'Y')" },
        { "Menus", "INSERT INTO Menus VALUES (17, 'Misc Maint', 'Vehicle Classes', 'Y')" },
        { "Menus", "INSERT INTO Menus VALUES (18, 'A/R', 'Process Customer Payment', 'Y')" },
        { "Menus", "INSERT INTO Menus VALUES (19, 'A/R', 'Cancel Invoice', 'Y')" },
        { "Menus", "INSERT INTO Menus VALUES (20, 'A/R', 'Re-Print Invoice', 'Y')" },
        { "Menus", "INSERT INTO Menus VALUES (21, 'A/R', 'Re-Send Invoice', 'Y')" },
        { "Menus", "INSERT INTO Menus VALUES (22, 'A/R', 'View Invoice', 'Y')" },
        { "Menus", "INSERT INTO Menus VALUES (23, 'Reports', 'Revenue', 'Y')" },
        { "Menus", "INSERT INTO Menus VALUES (24, 'Reports', 'Farm-out / Driver Services', 'Y')" },
        { "Menus", "INSERT INTO Menus VALUES (25, 'Reports', 'Reservations History', 'Y')" },
        { "Menus", "INSERT INTO Menus VALUES (26, 'Reports', 'AR Aging By Customer', 'Y')" },
        { "Menus", "INSERT INTO Menus VALUES (27, 'Reports', 'Review Failed Emails', 'Y')" },
        { "Menus", "INSERT INTO Menus VALUES (28, 'Reports', 'System Messages', 'Y')" },
        { "Menus", "INSERT INTO Menus VALUES (29, 'Reports', 'Vehicle and Service Info', 'Y')" },
        { "Menus", "INSERT INTO Menus VALUES (30, 'Reports', 'Vehicle Expenses', 'Y')" },
        { "Menus", "INSERT INTO Menus VALUES (31, 'Reports', 'Driver / Vendor Info', 'Y')" },
        { "Menus", "INSERT INTO Menus VALUES (32, 'Options', 'Preferences', 'Y')" },
        { "Menus", "INSERT INTO Menus VALUES (33, 'Options', 'e-Invoice Server Setup', 'Y')" },
        { "Menus", "INSERT INTO Menus VALUES (34, 'Options', 'Pellmark Setup', 'Y')" },
        { "Menus", "INSERT INTO Menus VALUES (35, 'Options', 'Run Configuration Wizard', 'Y')" },
        { "Menus", "INSERT INTO Menus VALUES (36, 'Options', 'Launch Remote Support', 'Y')" },
        { "Menus", "INSERT INTO Menus VALUES (37, 'Options', 'Check For Updates', 'Y')" },
        { "Menus",
            "INSERT INTO Menus VALUES (38, 'Options', 'Web Reservation Integration Setup', 'Y')" },
        { "Menus", "INSERT INTO Menus VALUES (39, 'Options', 'User Security', 'Y')" },
        { "Menus", "INSERT INTO Menus VALUES (40, 'Options', 'Change Password', 'Y')" },
        { "Menus",
            "INSERT INTO Menus VALUES (41, 'Options', 'Assign GPS Devices to Drivers', 'Y')" },
        { "Menus", "INSERT INTO Menus VALUES (42, 'Options', 'Language', 'Y')" },
        { "Menus", "INSERT INTO Menus VALUES (43, 'Options', 'Track Drivers by GPS', 'Y')" },
        { "Menus", "INSERT INTO Menus VALUES (44, 'Database', 'Database Backup', 'Y')" },
        { "Menus", "INSERT INTO Menus VALUES (45, 'Database', 'Database Restore', 'Y')" },
        { "Menus", "INSERT INTO Menus VALUES (46, 'Database', 'Purge Historical Data', 'Y')" },
        { "Menus", "INSERT INTO Menus VALUES (47, 'Database', 'Modify Next Invoice Number', 'Y')" },
        { "Menus",
            "INSERT INTO Menus VALUES (48, 'Database', 'Modify Next Account ID Number', 'Y')" },
        { "Menus", "INSERT INTO Menus VALUES (49, 'Support', 'Send Support Files', 'Y')" },
    };
    // The reference is to a function-local static, built once on the first call and kept until the
    // program ends, so a caller may hold on to it and every call gives the same list. In the Menus
    // rows a top-level entry has a single space as MenuLevel2, not an empty text, so a comparison
    // with '' misses it. A caption alone does not identify an entry: 'Language' is 12 at the top
    // level and 42 under 'Options', so both levels are needed. UserSecurity also holds a MenuID,
    // so a new entry should take the next free number, 50, rather than shift those in use.
    return rows;
}
