#pragma once
// The service's router and its own pages: the signed statement page (SIN, SEL, EXE, OPT,
// and the write unit UNI with its ask UNQ) and the company-id pages; every other page it hands to its module. Plain functions over a
// request target and the store, so the HTTP layer, the admin command, the tests and the
// benchmark share them.
#include "companystore.h"
#include "replychain.h"
#include "serviceconfig.h"
#include "servicepage.h"

#include <chrono>
#include <string>
#include <string_view>
#include <vector>

// The longest statement the service takes, far past any the programs send (a settings
// batch is 1.5 KB): one past it is refused before it is translated.
inline constexpr std::size_t kLongestStatementBytes = 512 * 1024;

// The room the write units at work share for the values they hold and the literals they
// hand on: as much as one unit may hold (twice MaxReplyBytes, its values and its
// literals), so the units of many clients at once hold no more than one. A unit's first
// kUnitOwnRoom bytes are its own: a station's units, of a few short values, never meet a
// large one's. Take false when bytes do not fit beside what the others hold.
inline constexpr std::size_t kUnitOwnRoom = 64 * 1024;
bool TakeUnitRoom(std::size_t bytes, const ServiceConfig& config);
void GiveUnitRoom(std::size_t bytes);

// The status of a write unit's reply (UNI, UNQ) when it failed before its id was looked up
// or its transaction's end is not known (the file, BEGIN, COMMIT, memory): whether an
// earlier send of it was applied is not known, so it is no answer, not a refusal.
inline constexpr int kUnitUnknownStatus = 503;

// inlineBudget (statement-page reads): how long the statement may run before it is stopped
// and answered handedOver; zero for no such limit.
ServiceReply HandleServiceRequest(const ServiceConfig& config, CompanyStore& store,
    std::string_view target, std::chrono::microseconds inlineBudget = {});

// The signed statement page, whose whole statement travels in the target; every other
// page takes a few short values.
bool IsStatementPage(std::string_view path);
// The unsigned page that hands out a new company id.
bool IsNewIdPage(std::string_view path);

struct RequestRoute {
    // The company whose write queue the request must go through: a statement request that
    // may write (OPT, EXE, or SEL and SIN whose statement does not begin with SELECT) for a
    // valid id. Empty for every other request, which only reads and may run at once.
    std::string writeQueue;
    // A read of the statement page, of this company.
    bool statementRead = false;
    std::string company;
    // Runs statements on a company database (the statement and report pages, of company);
    // the other pages run none of a company's and never wait behind those that do.
    bool companyWork = false;
};
RequestRoute RouteOf(std::string_view target);

// The write requests of one company, in arrival order, run on one connection in one
// transaction that reaches the disk before any of them is answered: each statement in a
// savepoint of its own, so one that fails is undone alone, and a client's own transaction
// statement (BEGIN, COMMIT ...) on its own as before; a write unit (UNI) is one savepoint,
// all its statements or none. One reply per target, in order; with
// a budget, none is begun once it has passed (after the first), and only the replies of the
// targets before the first left undone come back: the caller hands those in again.
std::vector<ServiceReply> HandleWriteBatch(const ServiceConfig& config, CompanyStore& store,
    std::string_view id, const std::vector<std::string>& targets,
    std::chrono::steady_clock::duration budget = {});

// A number as Jet writes it: integral without ".0", else up to 15 significant digits.
void AppendNumber(std::string& out, double value);

// The SEL reply of one statement on an open connection.
ReplyChain RunSelect(const ServiceConfig& config, ServiceConnection& conn, std::string_view jetSql,
    bool* failed = nullptr);
// The EXE reply: "OK||<rows changed>" or "ERROR||<message>".
std::string RunExecute(
    const ServiceConfig& config, ServiceConnection& conn, std::string_view jetSql);
// The SIN reply: the first row's values joined by "||"; empty on no row or failure.
std::string RunSingle(
    const ServiceConfig& config, ServiceConnection& conn, std::string_view jetSql);
