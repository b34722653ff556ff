#include "jetsql.h"

#include "jetdates.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <list>
#include <mutex>
#include <unordered_map>
#include <vector>

namespace jet {
namespace {

enum class Tok { Word, Name, Text, Number, Date, Op, End };

struct Token {
    Tok kind;
    std::string text; // a Name, Text or Date without its delimiters, doubled quotes undone
    std::string lower; // a Word in lower case, made once
    int prec = -1; // operator precedence, worked out once
    bool clause = false;
};

bool IsClauseWord(std::string_view w);

// Jet's precedence, lowest first: OR, AND, NOT, comparisons, &, + -, Mod, \, * /.
int PrecedenceOf(Tok kind, const std::string& o)
{
    if (kind == Tok::Op) {
        if (o == "=" || o == "<>" || o == "<" || o == ">" || o == "<=" || o == ">=" || o == "!=")
            return 4;
        if (o == "&")
            return 5;
        if (o == "+" || o == "-")
            return 6;
        if (o == "\\")
            return 8;
        if (o == "*" || o == "/")
            return 9;
        return -1;
    }
    if (o == "or" || o == "xor")
        return 1;
    if (o == "and")
        return 2;
    if (o == "like" || o == "between" || o == "in" || o == "is" || o == "not")
        return 4;
    if (o == "mod")
        return 7;
    return -1;
}

struct Failure {
    std::string message;
};

bool WordChar(unsigned char c)
{
    return std::isalnum(c) || c == '_' || c == '$' || c >= 0x80;
}

constexpr const char* kStopped = "stopped";

// The length of the operator at i (two characters for <>, <=, >= and !=); 0 for a character
// that begins no token.
std::size_t OperatorLength(std::string_view s, std::size_t i)
{
    const char c = s[i];
    if (i + 1 < s.size()) {
        const char d = s[i + 1];
        if ((c == '<' && (d == '>' || d == '=')) || ((c == '>' || c == '!') && d == '='))
            return 2;
    }
    return std::string_view("(),;.+-*/\\&=<>?").find(c) == std::string_view::npos ? 0 : 1;
}

// A quoted text from its opening quote at i: its characters (doubled quotes undone) added to
// out, and the place after its closing quote; npos when it is not closed.
std::size_t QuotedEnd(std::string_view s, std::size_t i, std::string& out)
{
    const char q = s[i];
    for (++i;;) {
        const std::size_t end = s.find(q, i);
        if (end == std::string_view::npos)
            return end;
        out.append(s.substr(i, end - i));
        i = end + 1;
        if (i < s.size() && s[i] == q) {
            out += q;
            ++i;
            continue;
        }
        return i;
    }
}

// The end of a number from i: digits and points, then an exponent when digits follow it;
// points counts its points (more than one is no number).
std::size_t NumberEnd(std::string_view s, std::size_t i, int& points)
{
    points = 0;
    while (i < s.size() && (std::isdigit(static_cast<unsigned char>(s[i])) || s[i] == '.'))
        points += s[i++] == '.';
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        std::size_t j = i + 1;
        if (j < s.size() && (s[j] == '+' || s[j] == '-'))
            ++j;
        if (j < s.size() && std::isdigit(static_cast<unsigned char>(s[j]))) {
            i = j;
            while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i])))
                ++i;
        }
    }
    return i;
}

std::vector<Token> Tokenize(std::string_view s, const StopCheck& stop)
{
    std::vector<Token> out;
    out.reserve(s.size() / 4 + 4);
    size_t i = 0;
    auto quoted = [&](const char* what) {
        std::string t;
        i = QuotedEnd(s, i, t);
        if (i == std::string_view::npos)
            throw Failure { std::string("Unterminated ") + what + " in the statement." };
        return t;
    };
    auto upTo = [&](char close, const char* what) {
        const size_t end = s.find(close, i + 1);
        if (end == std::string_view::npos)
            throw Failure { std::string("Unterminated ") + what + " in the statement." };
        std::string t(s.substr(i + 1, end - i - 1));
        i = end + 1;
        return t;
    };
    while (i < s.size()) {
        if ((out.size() & 4095) == 4095 && stop())
            throw Failure { kStopped };
        const auto c = static_cast<unsigned char>(s[i]);
        if (c <= ' ') {
            ++i;
        } else if (c == '-' && i + 1 < s.size() && s[i + 1] == '-') {
            const size_t nl = s.find('\n', i);
            i = nl == std::string_view::npos ? s.size() : nl + 1;
        } else if (c == '/' && i + 1 < s.size() && s[i + 1] == '*') {
            const size_t end = s.find("*/", i + 2);
            i = end == std::string_view::npos ? s.size() : end + 2;
        } else if (c == '\'' || c == '"') {
            // Jet reads double quotes as text too.
            out.push_back({ Tok::Text, quoted("text literal"), {}, -1, false });
        } else if (c == '[') {
            out.push_back({ Tok::Name, upTo(']', "bracketed name"), {}, -1, false });
        } else if (c == '#') {
            out.push_back({ Tok::Date, upTo('#', "date literal"), {}, -1, false });
        } else if (std::isdigit(c)
            || (c == '.' && i + 1 < s.size()
                && std::isdigit(static_cast<unsigned char>(s[i + 1])))) {
            const size_t start = i;
            int points = 0;
            i = NumberEnd(s, i, points);
            std::string t(s.substr(start, i - start));
            if (points > 1)
                throw Failure { "Malformed number " + t + " in the statement." };
            out.push_back({ Tok::Number, std::move(t), {}, -1, false });
        } else if (WordChar(c)) {
            const size_t start = i;
            while (i < s.size() && WordChar(static_cast<unsigned char>(s[i])))
                ++i;
            std::string w(s.substr(start, i - start));
            std::string l = w;
            for (char& ch : l)
                ch = char(std::tolower(static_cast<unsigned char>(ch)));
            const int prec = PrecedenceOf(Tok::Word, l);
            const bool clause = IsClauseWord(l);
            out.push_back({ Tok::Word, std::move(w), std::move(l), prec, clause });
        } else {
            const std::size_t length = OperatorLength(s, i);
            if (length == 0)
                throw Failure { "Syntax error: unexpected character '" + std::string(1, char(c))
                    + "' in the statement." };
            std::string op(s.substr(i, length));
            i += length;
            const int prec = PrecedenceOf(Tok::Op, op);
            out.push_back({ Tok::Op, std::move(op), {}, prec, false });
        }
    }
    out.push_back({ Tok::End, {}, {}, -1, false });
    return out;
}

std::string AsciiLower(std::string_view s)
{
    std::string r(s);
    for (char& c : r)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return r;
}

std::string QuoteText(std::string_view t)
{
    std::string r = "'";
    for (char c : t) {
        if (c == '\'')
            r += '\'';
        r += c;
    }
    return r + "'";
}

std::string QuoteName(std::string_view t)
{
    std::string r = "\"";
    for (char c : t) {
        if (c == '"')
            r += '"';
        r += c;
    }
    return r + "\"";
}

std::string SerialText(double v)
{
    char buf[40];
    if (v == std::trunc(v))
        std::snprintf(buf, sizeof buf, "%.0f", v);
    else
        std::snprintf(buf, sizeof buf, "%.17g", v);
    return buf;
}

// Words that end an expression: the clauses of a statement.
bool IsClauseWord(std::string_view w)
{
    static const std::string_view words[]
        = { "select", "distinct", "distinctrow", "all", "top", "from", "where", "group", "by",
              "having", "order", "asc", "desc", "as", "on", "inner", "left", "right", "outer",
              "join", "full", "cross", "union", "into", "values", "set", "update", "delete",
              "insert", "returning", "limit", "offset", "then", "else", "end", "when" };
    for (std::string_view k : words)
        if (w == k)
            return true;
    return false;
}

struct JetFunction {
    const char* name;
    int minArgs, maxArgs;
};

const JetFunction kJetFunctions[] = { { "format", 1, 2 }, { "year", 1, 1 }, { "month", 1, 1 },
    { "day", 1, 1 }, { "hour", 1, 1 }, { "minute", 1, 1 }, { "second", 1, 1 }, { "weekday", 1, 2 },
    { "datevalue", 1, 1 }, { "dateserial", 3, 3 }, { "dateadd", 3, 3 }, { "datediff", 3, 5 },
    { "now", 0, 0 }, { "date", 0, 0 }, { "len", 1, 1 }, { "left", 2, 2 }, { "right", 2, 2 },
    { "mid", 2, 3 }, { "instr", 2, 4 }, { "ucase", 1, 1 }, { "lcase", 1, 1 }, { "trim", 1, 1 },
    { "ltrim", 1, 1 }, { "rtrim", 1, 1 }, { "val", 1, 1 }, { "cint", 1, 1 }, { "clng", 1, 1 },
    { "cdbl", 1, 1 }, { "csng", 1, 1 }, { "cstr", 1, 1 }, { "int", 1, 1 }, { "fix", 1, 1 },
    { "abs", 1, 1 }, { "round", 1, 2 } };

const JetFunction* FindJetFunction(const std::string& lower)
{
    for (const JetFunction& f : kJetFunctions)
        if (lower == f.name)
            return &f;
    return nullptr;
}

enum class Kind { Column, Number, Text, Other };

// An expression's text. What is put before it is kept reversed in `before`, so wrapping the
// left operand of a long chain of operators costs the wrapper, not the operand again.
struct Expr {
    Expr() = default;
    Expr(std::string text, Kind k = Kind::Other) : sql(std::move(text)), kind(k) { }

    std::string sql; // the text after `before`
    Kind kind = Kind::Other;
    std::string before; // the text in front of sql, last character first

    void Wrap(std::string_view open, std::string_view close)
    {
        before.append(open.rbegin(), open.rend());
        sql.append(close);
    }
    char First() const { return !before.empty() ? before.back() : sql.empty() ? '\0' : sql[0]; }
};

void AppendText(std::string& out, const Expr& e)
{
    out.append(e.before.rbegin(), e.before.rend());
    out += e.sql;
}

std::string Text(const Expr& e)
{
    std::string out;
    out.reserve(e.before.size() + e.sql.size());
    AppendText(out, e);
    return out;
}

class Translator {
public:
    Translator(std::vector<Token> tokens, const StopCheck& stop)
        : t_(std::move(tokens)), stop_(stop)
    {
    }

    std::string Statement()
    {
        std::string sql = Sequence();
        while (Is(Tok::Op, ";"))
            ++i_;
        if (Peek().kind != Tok::End)
            throw Failure { Is(Tok::Op, ")") ? "Unbalanced parentheses in the statement."
                                             : "Characters found after end of SQL statement." };
        return sql;
    }

private:
    struct Scope {
        bool select = false;
        bool inList = false;
        std::string limit;
        std::vector<std::pair<std::string, std::string>> aliases;
    };

    const Token& Peek(size_t ahead = 0) const { return t_[std::min(i_ + ahead, t_.size() - 1)]; }
    bool Is(Tok k, std::string_view text, size_t ahead = 0) const
    {
        const Token& t = Peek(ahead);
        return t.kind == k && t.text == text;
    }
    bool IsWord(const char* lower, size_t ahead = 0) const
    {
        const Token& t = Peek(ahead);
        return t.kind == Tok::Word && t.lower == lower;
    }
    // The clock is read now and then: a statement may be a megabyte of operators.
    void Tick()
    {
        if ((++ticks_ & 1023) == 0 && stop_())
            throw Failure { kStopped };
    }

    [[noreturn]] void SyntaxError() const
    {
        const Token& t = Peek();
        throw Failure { t.kind == Tok::End
                ? std::string("Syntax error: the statement ends too early.")
                : "Syntax error near '" + t.text + "'." };
    }
    void Expect(const char* op)
    {
        if (!Is(Tok::Op, op))
            SyntaxError();
        ++i_;
    }

    // Left( and Right( are the text functions, LEFT JOIN and RIGHT JOIN the joins.
    bool IsFunctionCall(const std::string& w) const
    {
        return (w == "left" || w == "right") && Is(Tok::Op, "(", 1);
    }

    static void Emit(std::string& out, std::string_view piece)
    {
        if (!out.empty() && out.back() != '(' && piece != "," && piece != ")")
            out += ' ';
        out += piece;
    }

    struct Depth {
        explicit Depth(int& d) : d_(d)
        {
            if (++d_ > 200)
                throw Failure { "The statement is nested too deeply." };
        }
        ~Depth() { --d_; }
        int& d_;
    };

    // A run of clauses and expressions up to the end or an unmatched ")".
    std::string Sequence()
    {
        Depth depth(depth_);
        scopes_.emplace_back();
        std::string out, last;
        for (;;) {
            const Token& tok = Peek();
            if (tok.kind == Tok::End || Is(Tok::Op, ")") || Is(Tok::Op, ";"))
                break;
            if (Is(Tok::Op, ",")) {
                Emit(out, ",");
                ++i_;
                continue;
            }
            if (tok.kind == Tok::Word) {
                const std::string& w = tok.lower;
                if (tok.clause && !IsFunctionCall(w)) {
                    ++i_;
                    Clause(out, w, last);
                    continue;
                }
            }
            Tick();
            const Expr e = Expression(0);
            if (!out.empty() && out.back() != '(')
                out += ' ';
            AppendText(out, e);
            // Only an alias needs the text again.
            if (IsWord("as"))
                last = Text(e);
            else
                last.clear();
        }
        if (!scopes_.back().limit.empty())
            Emit(out, "LIMIT " + scopes_.back().limit);
        scopes_.pop_back();
        return out;
    }

    void Clause(std::string& out, const std::string& w, const std::string& last)
    {
        Scope& scope = scopes_.back();
        if (w == "select") {
            scope.select = scope.inList = true;
            Emit(out, "SELECT");
            while (IsWord("distinct") || IsWord("distinctrow") || IsWord("all") || IsWord("top")) {
                const std::string m = Peek().lower;
                ++i_;
                if (m == "top") {
                    if (Peek().kind != Tok::Number
                        || Peek().text.find_first_not_of("0123456789") != std::string::npos)
                        throw Failure { "TOP needs a whole number of rows." };
                    scope.limit = Peek().text;
                    ++i_;
                    if (IsWord("percent"))
                        throw Failure { "TOP ... PERCENT is not supported." };
                } else if (m != "distinctrow") { // every row of one table is distinct already
                    Emit(out, m == "distinct" ? "DISTINCT" : "ALL");
                }
            }
            return;
        }
        if (w == "as") {
            Emit(out, "AS");
            const Token& name = Peek();
            if (name.kind != Tok::Word && name.kind != Tok::Name && name.kind != Tok::Text)
                SyntaxError();
            ++i_;
            Emit(out, name.kind == Tok::Word ? name.text : QuoteName(name.text));
            if (scope.select && scope.inList)
                scope.aliases.emplace_back(AsciiLower(name.text), last);
            return;
        }
        if (w != "distinct" && w != "all" && w != "by" && w != "asc" && w != "desc")
            scope.inList = false;
        if (w == "top" || w == "distinctrow")
            SyntaxError();
        std::string upper = w;
        for (char& c : upper)
            c = char(std::toupper(static_cast<unsigned char>(c)));
        Emit(out, upper);
    }

    static int Precedence(const Token& t, bool& word)
    {
        word = t.kind == Tok::Word;
        return t.prec;
    }

    static void Collate(Expr& left, Kind right)
    {
        // SQLite takes the collation from a column operand only; text expressions need it spelled
        // out.
        if (left.kind != Kind::Column && right != Kind::Column)
            left.Wrap("(", std::string(") COLLATE ") + kCollation);
    }

    // left becomes open + left + middle + right + close.
    static Expr Around(Expr left, std::string_view open, std::string_view middle,
        const Expr& right, std::string_view close, Kind kind = Kind::Other)
    {
        left.Wrap(open, middle);
        AppendText(left.sql, right);
        left.sql += close;
        left.kind = kind;
        return left;
    }

    Expr Expression(int minPrec)
    {
        Depth depth(depth_);
        Expr left = Unary();
        for (;;) {
            bool word;
            const int prec = Precedence(Peek(), word);
            if (prec < 0 || prec < minPrec)
                return left;
            const std::string op = word ? Peek().lower : Peek().text;
            if (op == "not" && !IsWord("like", 1) && !IsWord("in", 1) && !IsWord("between", 1))
                return left;
            ++i_;
            Tick();
            left = Binary(std::move(left), op, prec);
        }
    }

    Expr Binary(Expr left, const std::string& op, int prec)
    {
        if (op == "&") {
            left.Wrap("jet_concat(", "");
            do {
                left.sql += ", ";
                AppendText(left.sql, Expression(prec + 1));
            } while (Is(Tok::Op, "&") && ++i_);
            left.sql += ')';
            left.kind = Kind::Text;
            return left;
        }
        if (op == "is") {
            const bool negate = IsWord("not");
            if (negate)
                ++i_;
            if (!IsWord("null"))
                SyntaxError();
            ++i_;
            left.sql += negate ? " IS NOT NULL" : " IS NULL";
            left.kind = Kind::Other;
            return left;
        }
        bool negate = false;
        std::string what = op;
        if (op == "not") {
            negate = true;
            what = Peek().lower;
            ++i_;
        }
        const std::string no = negate ? "NOT " : "";
        if (what == "like") {
            const Expr pattern = Expression(prec + 1);
            return Around(std::move(left), no + "jet_like(", ", ", pattern, ")");
        }
        if (what == "between") {
            const Expr lo = Expression(prec + 1);
            if (!IsWord("and"))
                SyntaxError();
            ++i_;
            const Expr hi = Expression(prec + 1);
            Collate(left, lo.kind);
            left = Around(std::move(left), "", " " + no + "BETWEEN ", lo, " AND ");
            AppendText(left.sql, hi);
            return left;
        }
        if (what == "in") {
            if (!Is(Tok::Op, "("))
                SyntaxError();
            const Expr list = Unary();
            Collate(left, list.kind);
            return Around(std::move(left), "", " " + no + "IN ", list, "");
        }
        const Expr right = Expression(prec + 1);
        if (prec == 4) {
            Collate(left, right.kind);
            return Around(std::move(left), "", " " + (op == "!=" ? std::string("<>") : op) + " ",
                right, "");
        }
        if (op == "and" || op == "or")
            return Around(std::move(left), "", op == "and" ? " AND " : " OR ", right, "");
        if (op == "xor")
            return Around(std::move(left), "((", ") <> 0) <> ((", right, ") <> 0)");
        if (op == "+") {
            if (left.kind == Kind::Number && right.kind == Kind::Number)
                return Around(std::move(left), "(", " + ", right, ")", Kind::Number);
            return Around(std::move(left), "jet_add(", ", ", right, ")");
        }
        if (op == "/")
            return Around(std::move(left), "(CAST(", " AS REAL) / ", right, ")");
        if (op == "\\")
            return Around(
                std::move(left), "(CAST(", " AS INTEGER) / CAST(", right, " AS INTEGER))");
        if (op == "mod")
            return Around(std::move(left), "(", " % ", right, ")");
        return Around(std::move(left), "(", " " + op + " ", right, ")");
    }

    Expr Unary()
    {
        // Signs in a loop: a run of them is no deeper than one.
        std::size_t minuses = 0;
        while (Is(Tok::Op, "-") || Is(Tok::Op, "+")) {
            minuses += Peek().text == "-";
            ++i_;
            Tick();
        }
        Expr e;
        if (IsWord("not")) {
            ++i_;
            e = Expression(4);
            e.Wrap("NOT ", "");
            e.kind = Kind::Other;
        } else {
            e = Primary();
        }
        for (; minuses > 0; --minuses) {
            // "--" would begin a comment.
            e.Wrap(e.First() == '-' ? "- " : "-", "");
            if (e.kind != Kind::Number)
                e.kind = Kind::Other;
        }
        return e;
    }

    Expr Primary()
    {
        Tick();
        const Token& tok = Peek();
        switch (tok.kind) {
        case Tok::Number:
            ++i_;
            return { tok.text, Kind::Number };
        case Tok::Text:
            ++i_;
            return { QuoteText(tok.text), Kind::Text };
        case Tok::Date: {
            ++i_;
            const auto serial = ParseDate(tok.text);
            if (!serial)
                throw Failure { "Syntax error in date in query expression '#" + tok.text + "#'." };
            return { SerialText(*serial), Kind::Number };
        }
        case Tok::Name:
            return Reference();
        case Tok::Word:
            break;
        case Tok::Op:
            if (tok.text == "?") {
                ++i_;
                return { "?" };
            }
            if (tok.text == "*") {
                ++i_;
                return { "*" };
            }
            if (tok.text == "(") {
                ++i_;
                Expr inner { Sequence() };
                Expect(")");
                inner.Wrap("(", ")");
                return inner;
            }
            SyntaxError();
        case Tok::End:
            SyntaxError();
        }
        const std::string& w = tok.lower;
        if (tok.clause && !IsFunctionCall(w))
            SyntaxError();
        if (Is(Tok::Op, "(", 1))
            return Call(tok.text, w);
        if (w == "true" || w == "false") {
            ++i_;
            return { w == "true" ? "-1" : "0", Kind::Number };
        }
        if (w == "null") {
            ++i_;
            return { "NULL" };
        }
        return Reference();
    }

    // A column, table.column, table.* or an alias of the select list.
    Expr Reference()
    {
        const Token& first = Peek();
        std::string sql = first.kind == Tok::Name ? QuoteName(first.text) : first.text;
        const std::string key = first.kind == Tok::Word ? first.lower : AsciiLower(first.text);
        ++i_;
        bool qualified = false;
        while (Is(Tok::Op, ".")) {
            ++i_;
            const Token& part = Peek();
            if (part.kind == Tok::Name)
                sql += "." + QuoteName(part.text);
            else if (part.kind == Tok::Word || Is(Tok::Op, "*"))
                sql += "." + part.text;
            else
                SyntaxError();
            ++i_;
            qualified = true;
        }
        if (!qualified)
            if (const std::string* aliased = Alias(key)) {
                // Each use copies the alias's text: bounded, or a few uses of a long one
                // would fill the memory.
                copied_ += aliased->size();
                if (copied_ > kLongestAliasCopies)
                    throw Failure { "The statement is too complex." };
                Expr e { *aliased };
                e.Wrap("(", ")");
                return e;
            }
        return { sql, Kind::Column };
    }

    // Jet lets a select-list item use an alias defined before it in the same list.
    const std::string* Alias(const std::string& key) const
    {
        for (auto s = scopes_.rbegin(); s != scopes_.rend(); ++s) {
            if (!s->select)
                continue;
            if (!s->inList)
                return nullptr;
            for (const auto& [name, sql] : s->aliases) {
                if (name != key)
                    continue;
                namedAlias_ = true;
                if (sql != key)
                    return &sql;
            }
            return nullptr;
        }
        return nullptr;
    }

    std::vector<Expr> Arguments()
    {
        Expect("(");
        std::vector<Expr> args;
        if (!Is(Tok::Op, ")")) {
            for (;;) {
                Tick();
                args.push_back(Expression(0));
                if (!Is(Tok::Op, ","))
                    break;
                ++i_;
            }
        }
        Expect(")");
        return args;
    }

    static std::string Join(const std::vector<Expr>& args)
    {
        std::string r;
        for (size_t k = 0; k < args.size(); ++k) {
            if (k)
                r += ", ";
            AppendText(r, args[k]);
        }
        return r;
    }

    Expr Call(const std::string& name, const std::string& lower)
    {
        ++i_;
        auto wrongCount = [&] {
            throw Failure { "Wrong number of arguments used with function in query expression '"
                + name + "'." };
        };
        if (lower == "iif") {
            const auto a = Arguments();
            if (a.size() != 3)
                wrongCount();
            return { "(CASE WHEN " + Text(a[0]) + " THEN " + Text(a[1]) + " ELSE " + Text(a[2])
                + " END)" };
        }
        if (lower == "nz") {
            const auto a = Arguments();
            if (a.empty() || a.size() > 2)
                wrongCount();
            // In a query Nz without a default gives the empty text.
            return { "coalesce(" + Text(a[0]) + ", " + (a.size() > 1 ? Text(a[1]) : "''") + ")" };
        }
        if (lower == "isnull") {
            const auto a = Arguments();
            if (a.size() != 1)
                wrongCount();
            return { "(CASE WHEN " + Text(a[0]) + " IS NULL THEN -1 ELSE 0 END)" };
        }
        if (const JetFunction* f = FindJetFunction(lower)) {
            const auto a = Arguments();
            if (int(a.size()) < f->minArgs || int(a.size()) > f->maxArgs)
                wrongCount();
            return { std::string("jet_") + f->name + "(" + Join(a) + ")" };
        }
        // Aggregates and SQLite's own functions: their arguments may hold DISTINCT or a subquery.
        Expect("(");
        std::string inner = Sequence();
        Expect(")");
        return { name + "(" + inner + ")" };
    }

    static constexpr std::size_t kLongestAliasCopies = 16 * 1024 * 1024;

public:
    // An alias of the select list was named after it: its text, literals and all, decided.
    mutable bool namedAlias_ = false;

private:
    std::vector<Token> t_;
    const StopCheck& stop_;
    size_t i_ = 0;
    int depth_ = 0;
    unsigned ticks_ = 0;
    std::size_t copied_ = 0;
    std::vector<Scope> scopes_;
};

Translated Failed(const Failure& f)
{
    if (f.message == kStopped)
        return { {}, "The translation was stopped.", true };
    return { {}, f.message };
}

// namedAlias (if given): an alias of the select list was named after it.
Translated TranslateTokens(
    std::vector<Token> tokens, const StopCheck& stop, bool* namedAlias = nullptr)
{
    try {
        Translator t(std::move(tokens), stop);
        std::string sql = t.Statement();
        if (namedAlias)
            *namedAlias = t.namedAlias_;
        if (sql.empty())
            return { {}, "The statement is empty." };
        return { std::move(sql), {} };
    } catch (const Failure& f) {
        return Failed(f);
    }
}

// A literal of a statement as the shape's key leaves it out: its value (a text's own
// characters, a number as written), whether it is a text, whether it stands after a BY.
struct LiteralSeen {
    std::string_view value;
    bool text = false;
    bool afterBy = false;
};

// The bytes of a shape's key and marks, which no statement with a shape holds: a literal's
// mark in a translation is kShapeOpen, its number, kShapeClose; each token of a key ends in
// kShapeApart, its kind before it as KindInKey gives it.
constexpr char kShapeOpen = '\x01';
constexpr char kShapeClose = '\x02';
constexpr char kShapeApart = '\x03';
constexpr std::string_view kShapeBytes = "\x01\x02\x03";

constexpr char KindInKey(Tok t)
{
    return static_cast<char>('A' + static_cast<int>(t));
}

// The shape's key (what KeyOf makes of the statement's tokens: each token's kind, and its
// text unless it is a literal) and the literals, in one pass that reads the text as Tokenize
// does without making its tokens. False for a text Tokenize refuses and for one that holds a
// byte the key or the marks use; the tokenizer's way then says why. unquoted holds the texts
// whose doubled quotes were undone (the literals' values point into it or into sql).
bool ScanShape(std::string_view s, std::string& key, std::vector<LiteralSeen>& literals,
    std::string& unquoted)
{
    const auto marked
        = [](std::string_view t) { return t.find_first_of(kShapeBytes) != std::string_view::npos; };
    key.reserve(s.size() + s.size() / 4 + 8);
    bool by = false;
    std::size_t i = 0;
    while (i < s.size()) {
        const auto c = static_cast<unsigned char>(s[i]);
        if (c <= ' ') {
            ++i;
        } else if (c == '-' && i + 1 < s.size() && s[i + 1] == '-') {
            const std::size_t nl = s.find('\n', i);
            i = nl == std::string_view::npos ? s.size() : nl + 1;
        } else if (c == '/' && i + 1 < s.size() && s[i + 1] == '*') {
            const std::size_t end = s.find("*/", i + 2);
            i = end == std::string_view::npos ? s.size() : end + 2;
        } else if (c == '\'' || c == '"') {
            const std::size_t end = s.find(char(c), i + 1);
            if (end == std::string_view::npos)
                return false;
            std::string_view value = s.substr(i + 1, end - i - 1);
            if (end + 1 < s.size() && s[end + 1] == char(c)) {
                // Doubled quotes: the value is made without them, in room for every text
                // of the statement (never more), so the values made before stay where they are.
                if (unquoted.capacity() < s.size())
                    unquoted.reserve(s.size());
                const std::size_t from = unquoted.size();
                i = QuotedEnd(s, i, unquoted);
                if (i == std::string_view::npos)
                    return false;
                value = std::string_view(unquoted).substr(from);
            } else {
                i = end + 1;
            }
            if (marked(value))
                return false;
            key += KindInKey(Tok::Text);
            key += kShapeApart;
            literals.push_back({ value, true, by });
        } else if (c == '[' || c == '#') {
            const std::size_t end = s.find(c == '[' ? ']' : '#', i + 1);
            if (end == std::string_view::npos)
                return false;
            const std::string_view text = s.substr(i + 1, end - i - 1);
            if (marked(text))
                return false;
            key += KindInKey(c == '[' ? Tok::Name : Tok::Date);
            key += text;
            key += kShapeApart;
            i = end + 1;
        } else if (std::isdigit(c)
            || (c == '.' && i + 1 < s.size()
                && std::isdigit(static_cast<unsigned char>(s[i + 1])))) {
            const std::size_t start = i;
            int points = 0;
            i = NumberEnd(s, i, points);
            if (points > 1)
                return false;
            key += KindInKey(Tok::Number);
            key += kShapeApart;
            literals.push_back({ s.substr(start, i - start), false, by });
        } else if (WordChar(c)) {
            const std::size_t start = i;
            while (i < s.size() && WordChar(static_cast<unsigned char>(s[i])))
                ++i;
            const std::string_view word = s.substr(start, i - start);
            key += KindInKey(Tok::Word);
            key += word;
            key += kShapeApart;
            by = by
                || (word.size() == 2 && (word[0] | 0x20) == 'b' && (word[1] | 0x20) == 'y');
        } else {
            const std::size_t length = OperatorLength(s, i);
            if (length == 0)
                return false;
            key += KindInKey(Tok::Op);
            key += s.substr(i, length);
            key += kShapeApart;
            i += length;
        }
    }
    key += KindInKey(Tok::End);
    key += kShapeApart;
    return true;
}

// Statements that differ only in their text and number literals (a unit's stamp of each
// account, its sums of each invoice) translate alike: the translator reads a literal by its
// kind alone, so a shape's translation is kept with a slot at each literal. A shape gets
// slots only when its translation with marks in place of the literals gives each mark back
// where a literal stands (a text quoted as QuoteText writes it, a number bare), names no
// alias of its select list (whose copy is decided by its text) and fills to the statement's
// own translation; otherwise (TOP n, a text literal as an alias) it is translated whole each
// time. Dates, names and every other token are the shape's own.
class ShapeCache {
public:
    static constexpr size_t kCapacity = 1024;
    static constexpr size_t kLongest = 16 * 1024; // longer texts are translated whole

    // The translation of tokens; apart (if given) its literals apart, when its shape has
    // slots.
    // The translation of a statement whose shape has slots, from the slots alone: its key
    // and literals read in one pass over the text (ScanShape), no token made. False when
    // the shape is not known to have slots (or the pass cannot read the text as the
    // tokenizer does): the caller tokenizes it and asks Get.
    bool Known(std::string_view sql, Translated& out, Literals* apart)
    {
        std::string key, unquoted;
        std::vector<LiteralSeen> literals;
        if (!ScanShape(sql, key, literals, unquoted))
            return false;
        std::lock_guard lock(mutex_);
        const auto it = index_.find(key);
        if (it == index_.end() || it->second->second.state != State::Usable)
            return false;
        order_.splice(order_.begin(), order_, it->second);
        const Shape& shape = it->second->second;
        if (apart)
            Apart(shape, literals, *apart);
        out = { Fill(shape, literals), {} };
        return true;
    }

    Translated Get(std::vector<Token> tokens, const StopCheck& stop, Literals* apart = nullptr)
    {
        std::string key;
        std::vector<LiteralSeen> literals;
        if (!KeyOf(tokens, key, literals))
            return TranslateTokens(std::move(tokens), stop);
        State state = State::New;
        {
            std::lock_guard lock(mutex_);
            if (auto it = index_.find(key); it != index_.end()) {
                order_.splice(order_.begin(), order_, it->second);
                const Shape& shape = it->second->second;
                if (shape.state == State::Usable) {
                    if (apart)
                        Apart(shape, literals, *apart);
                    return { Fill(shape, literals), {} };
                }
                state = shape.state;
            }
        }
        if (state == State::Unusable)
            return TranslateTokens(std::move(tokens), stop);
        // A shape seen once is only noted: a statement that never comes again costs one
        // translation, not the two a shape's slots take.
        Shape shape;
        if (state == State::Seen) {
            std::vector<Token> marked = tokens;
            for (std::size_t k = 0, n = 0; k < marked.size(); ++k)
                if (marked[k].kind == Tok::Text || marked[k].kind == Tok::Number)
                    marked[k].text = Mark(n++);
            bool namedAlias = false;
            const Translated slotted = TranslateTokens(std::move(marked), stop, &namedAlias);
            if (slotted.stopped)
                return TranslateTokens(std::move(tokens), stop);
            shape.state = slotted.ok() && !namedAlias && Slots(slotted.sql, literals.size(), shape)
                ? State::Usable
                : State::Unusable;
        }
        // A copy: the literals point into tokens.
        Translated own = TranslateTokens(tokens, stop);
        if (own.stopped)
            return own;
        if (shape.state == State::Usable && (!own.ok() || Fill(shape, literals) != own.sql))
            shape = Shape { State::Unusable, {}, {}, {} };
        std::lock_guard lock(mutex_);
        if (auto it = index_.find(key); it != index_.end()) {
            if (it->second->second.state == State::Seen)
                it->second->second = std::move(shape);
        } else {
            order_.emplace_front(std::move(key), std::move(shape));
            index_.emplace(order_.front().first, order_.begin());
            if (order_.size() > kCapacity) {
                index_.erase(order_.back().first);
                order_.pop_back();
            }
        }
        return own;
    }

private:
    enum class State { New, Seen, Usable, Unusable };
    struct Shape {
        State state = State::Seen;
        std::vector<std::string> pieces; // one more than the slots
        std::vector<std::size_t> slots; // the literal each slot takes, in token order
        std::vector<char> texts; // a slot's literal is text (quoted) or a number
    };

    static std::string Mark(std::size_t n) { return kShapeOpen + std::to_string(n) + kShapeClose; }

    // The tokens with each literal's value left out, and the literals in order; false for a
    // text that holds a byte the key or the marks use.
    static bool KeyOf(
        const std::vector<Token>& tokens, std::string& key, std::vector<LiteralSeen>& literals)
    {
        bool by = false;
        for (const Token& t : tokens) {
            if (t.text.find_first_of(kShapeBytes) != std::string::npos)
                return false;
            key += KindInKey(t.kind);
            if (t.kind == Tok::Text || t.kind == Tok::Number)
                literals.push_back({ t.text, t.kind == Tok::Text, by });
            else
                key += t.text;
            key += kShapeApart;
            by = by || (t.kind == Tok::Word && t.lower == "by");
        }
        return true;
    }

    static void Apart(const Shape& shape, const std::vector<LiteralSeen>& literals, Literals& apart)
    {
        apart.pieces = shape.pieces;
        apart.literals.clear();
        apart.literals.reserve(shape.slots.size());
        for (const std::size_t n : shape.slots)
            apart.literals.push_back(
                { std::string(literals[n].value), literals[n].text, literals[n].afterBy });
    }

    // The slotted translation cut at its marks: a text literal's mark stands quoted as
    // QuoteText writes it, a number's bare; any other use of a mark (a name) keeps no shape.
    static bool Slots(const std::string& sql, std::size_t literals, Shape& shape)
    {
        std::string piece;
        for (std::size_t i = 0; i < sql.size();) {
            if (sql[i] == kShapeClose)
                return false;
            if (sql[i] != kShapeOpen) {
                piece += sql[i++];
                continue;
            }
            const std::size_t close = sql.find(kShapeClose, i + 1);
            if (close == std::string::npos)
                return false;
            const std::string digits = sql.substr(i + 1, close - i - 1);
            if (digits.empty() || digits.find_first_not_of("0123456789") != std::string::npos)
                return false;
            const std::size_t n = std::stoul(digits);
            if (n >= literals)
                return false;
            const bool quoted = !piece.empty() && piece.back() == '\''
                && close + 1 < sql.size() && sql[close + 1] == '\'';
            if (quoted)
                piece.pop_back();
            shape.pieces.push_back(std::move(piece));
            piece.clear();
            shape.slots.push_back(n);
            shape.texts.push_back(quoted);
            i = close + (quoted ? 2 : 1);
        }
        shape.pieces.push_back(std::move(piece));
        return true;
    }

    static std::string Fill(const Shape& shape, const std::vector<LiteralSeen>& literals)
    {
        std::size_t length = 0;
        for (const std::string& piece : shape.pieces)
            length += piece.size();
        for (const LiteralSeen& literal : literals)
            length += literal.value.size() + 2;
        std::string out;
        out.reserve(length + length / 16);
        out += shape.pieces[0];
        for (std::size_t k = 0; k < shape.slots.size(); ++k) {
            const LiteralSeen& literal = literals[shape.slots[k]];
            // A text mark quoted where a number stood (or the reverse) is another shape.
            if (shape.texts[k] != literal.text)
                return {};
            if (shape.texts[k]) {
                out += '\'';
                for (const char c : literal.value) {
                    if (c == '\'')
                        out += '\'';
                    out += c;
                }
                out += '\'';
            } else {
                out += literal.value;
            }
            out += shape.pieces[k + 1];
        }
        return out;
    }

    std::mutex mutex_;
    std::list<std::pair<std::string, Shape>> order_;
    std::unordered_map<std::string_view, std::list<std::pair<std::string, Shape>>::iterator> index_;
};

Translated TranslateByShape(std::string_view sql, const StopCheck& stop, Literals* apart = nullptr)
{
    static ShapeCache shapes;
    if (sql.size() > ShapeCache::kLongest)
        return TranslateUncached(sql, stop);
    if (Translated known; shapes.Known(sql, known, apart))
        return known;
    std::vector<Token> tokens;
    try {
        tokens = Tokenize(sql, stop);
    } catch (const Failure& f) {
        return Failed(f);
    }
    return shapes.Get(std::move(tokens), stop, apart);
}

// Statement texts repeat (the same lists and lookups all day), so translations are kept.
class Cache {
public:
    static constexpr size_t kCapacity = 2048;
    static constexpr size_t kLongest = 64 * 1024;

    Translated Get(std::string_view sql, const StopCheck& stop)
    {
        if (sql.size() > kLongest)
            return TranslateUncached(sql, stop);
        const std::string key(sql);
        {
            std::lock_guard lock(mutex_);
            if (auto it = index_.find(key); it != index_.end()) {
                order_.splice(order_.begin(), order_, it->second);
                return it->second->second;
            }
        }
        Translated result = TranslateByShape(sql, stop);
        std::lock_guard lock(mutex_);
        if (!result.stopped && index_.find(key) == index_.end()) {
            order_.emplace_front(key, result);
            index_.emplace(key, order_.begin());
            if (order_.size() > kCapacity) {
                index_.erase(order_.back().first);
                order_.pop_back();
            }
        }
        return result;
    }

private:
    std::mutex mutex_;
    std::list<std::pair<std::string, Translated>> order_;
    std::unordered_map<std::string, std::list<std::pair<std::string, Translated>>::iterator> index_;
};

} // namespace

Translated TranslateUncached(std::string_view jetSql, const StopCheck& stop)
{
    std::vector<Token> tokens;
    try {
        tokens = Tokenize(jetSql, stop);
    } catch (const Failure& f) {
        return Failed(f);
    }
    return TranslateTokens(std::move(tokens), stop);
}

Translated Translate(std::string_view jetSql, const StopCheck& stop)
{
    static Cache cache;
    return cache.Get(jetSql, stop);
}

Translated Translate(std::string_view jetSql, const StopCheck& stop, Literals& literals)
{
    literals = {};
    return TranslateByShape(jetSql, stop, &literals);
}

} // namespace jet
