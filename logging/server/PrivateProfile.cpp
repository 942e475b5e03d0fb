/*
 * Loads an INI file into a flat list of section, key and value entries in file order, which Value
 * then searches from the front. Load empties the list first, so after a failed load every lookup
 * gives the caller's default.
 */
#include "PrivateProfile.h"

#include <fstream>
#include <strings.h>

namespace {

std::string trimmed(const std::string& text)
{
    const char* space = " \t\r\n\v\f";
    const size_t first = text.find_first_not_of(space);
    if (first == std::string::npos)
        return std::string();
    return text.substr(first, text.find_last_not_of(space) - first + 1);
}

bool sameName(const std::string& a, const std::string& b)
{
    return a.size() == b.size() && ::strcasecmp(a.c_str(), b.c_str()) == 0;
}

} // namespace

bool PrivateProfile::Load(const std::string& strPath)
{
    m_entries.clear();
    std::ifstream file(strPath, std::ios::binary);
    if (!file)
        return false;
    std::string line;
    std::string section;
    bool first = true;
    while (std::getline(file, line)) {
        // A UTF-8 byte order mark would otherwise hide the first line's '[' or become part of its
        // key.
        if (first && line.compare(0, 3, "\xEF\xBB\xBF") == 0)
            line.erase(0, 3);
        first = false;
        line = trimmed(line);
        if (line.empty() || line[0] == ';')
            continue;
        if (line[0] == '[') {
            const size_t close = line.find(']');
            // "[ Log ] x" gives "Log": what follows the bracket is ignored. Without a closing
            // bracket the rest of the line is the name.
            section = trimmed(line.substr(1, close == std::string::npos ? std::string::npos : close - 1));
            continue;
        }
        const size_t equals = line.find('=');
        if (equals == std::string::npos)
            continue;
        std::string value = trimmed(line.substr(equals + 1));
        // Trimming came first, so blanks inside the quotes survive. The size check leaves a lone
        // quote as it is.
        if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
            value = value.substr(1, value.size() - 2);
        // Split at the first '=', so "a=b=c" gives key "a" and value "b=c". Keys ahead of any
        // section header get an empty section name.
        m_entries.push_back({section, trimmed(line.substr(0, equals)), value});
    }
    return true;
}

std::string PrivateProfile::Value(
    const std::string& strSection, const std::string& strKey, const std::string& strDefault) const
{
    for (const Entry& entry : m_entries) {
        if (sameName(entry.strSection, strSection) && sameName(entry.strKey, strKey))
            return entry.strValue;
    }
    return strDefault;
}
