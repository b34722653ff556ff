#pragma once
// The programs write Access (Jet) SQL; the store is SQLite. This is the bridge:
// the statement translation, the text collation and the Jet functions.
#include "jettext.h"

#include <cstddef>
#include <sqlite3.h>
#include <string>
#include <string_view>
#include <vector>

namespace jet {

// The collation that the schema puts on every text column: case-insensitive,
// blank < punctuation < digits < letters, as Jet orders text.
inline constexpr const char* kCollation = "JETTEXT";

// Registers the collation and the Jet functions on a connection, among them
// jet_cdate(x): the date serial of a text written into a DATETIME column (month
// first, as Jet reads it), x itself otherwise; the schema's triggers call it.
// stop (kept by the caller as long as the connection) is asked by the calls that loop over
// long values.
void RegisterExtensions(sqlite3* db, const StopCheck* stop = nullptr);

struct Translated {
    std::string sql;
    std::string error; // empty when the statement was translated
    bool stopped = false; // stop said so before the end (error says it too)
    bool ok() const { return error.empty(); }
};

// A translation with its literals apart, for a caller that binds them: the translation is
// pieces[0], literal 0, pieces[1], ... (a text quoted as the translator quotes it, a number
// as written). afterBy: the literal stands after an ORDER, GROUP or PARTITION BY, where
// SQLite reads a whole number as a column's place.
struct Literals {
    struct Literal {
        std::string value; // a text's own characters, a number as written
        bool text = false;
        bool afterBy = false;
    };
    std::vector<std::string> pieces; // empty: the statement's shape has no slots (yet)
    std::vector<Literal> literals; // in the order of the slots
};

// Jet SQL to SQLite SQL, in time linear in the text's length; stop is asked every thousand
// tokens or so. Thread-safe; one translation per distinct text.
Translated Translate(std::string_view jetSql, const StopCheck& stop = {});
// The same with the literals apart when a statement of the same shape (the same text but
// for its text and number literals) was translated before; without the cache of whole
// texts.
Translated Translate(std::string_view jetSql, const StopCheck& stop, Literals& literals);
// The same without the cache (benchmarks, tests).
Translated TranslateUncached(std::string_view jetSql, const StopCheck& stop = {});

// A date serial (30 December 1899 = 0, fraction = time of day) as Jet writes it
// in a reply: M/D/YYYY, with " h:mm:ss AM|PM" only when the time is not midnight.
std::string RenderDate(double serial);
// The same into out, for a reply's many dates without a string each; returns the length
// (0 for a serial Jet shows as nothing).
inline constexpr std::size_t kRenderedDateBytes = 32;
std::size_t RenderDateInto(double serial, char (&out)[kRenderedDateBytes]);

} // namespace jet
