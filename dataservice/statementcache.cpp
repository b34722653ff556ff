#include "statementcache.h"

sqlite3_stmt* StatementCache::find(std::string_view text)
{
    const auto it = m_index.find(text);
    if (it == m_index.end())
        return nullptr;
    m_order.splice(m_order.begin(), m_order, it->second);
    return it->second->stmt;
}

bool StatementCache::keep(std::string_view text, sqlite3_stmt* stmt)
{
    if (text.size() > kLongest || m_index.contains(text))
        return false;
    m_order.push_front({ std::string(text), stmt });
    m_index.emplace(m_order.front().text, m_order.begin());
    if (m_order.size() > kCapacity) {
        m_index.erase(m_order.back().text);
        sqlite3_finalize(m_order.back().stmt);
        m_order.pop_back();
    }
    return true;
}

void StatementCache::clear()
{
    m_index.clear();
    for (const Entry& entry : m_order)
        sqlite3_finalize(entry.stmt);
    m_order.clear();
}
