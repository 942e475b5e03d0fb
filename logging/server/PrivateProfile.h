#pragma once

#include <string>
#include <utility>
#include <vector>

// Reads values of an INI file as the Windows private-profile reader does: section and
// key names match case-insensitively, the first match wins, values are trimmed and
// lose one pair of enclosing quotes.
class PrivateProfile
{
public:
    // False when the file cannot be read.
    bool Load(const std::string& strPath);
    std::string Value(
        const std::string& strSection, const std::string& strKey, const std::string& strDefault = std::string()) const;

private:
    struct Entry {
        std::string strSection;
        std::string strKey;
        std::string strValue;
    };
    std::vector<Entry> m_entries;
};
