#pragma once
// An invoice number as every trip of the invoice carries it in InvoiceNum; 0 is none. The
// invoicing functions take and give it in this type only; a number typed by the user becomes
// one where it is asked for (modInvoiceTools).
#include <QtGlobal>

using InvoiceNumber = qint32;
