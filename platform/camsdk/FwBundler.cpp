/*
 * Copies one board's image out of a bundle by walking its section lines in order. findSection
 * leaves the stream on the first byte of the wanted section and hands back its length; copySection
 * goes on from that very position, so nothing may read or seek between the two. The output is
 * opened only once a section was found, and a failed copy removes it again.
 */
#include "FwBundler.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace {

const char kMagicLine[] = "TQFW-BUNDLE 1";
const char kSectionTag[] = "BOARD ";
const size_t kMaxLine = 64;
// No camera's flash is bigger: a guard against reading a wrong file whole.
const unsigned long long kMaxSection = 256ull * 1024 * 1024;

// The line must end in '\n': a last line cut off by the end of the file fails, as do a NUL and a
// 65th character, so binary data read as text stops early.
bool readLine(std::istream& in, std::string* line)
{
    line->clear();
    char c = 0;
    while (in.get(c)) {
        if (c == '\n')
            return true;
        if (line->size() >= kMaxLine || c == '\0')
            return false;
        *line += c;
    }
    return false;
}

// "BOARD <hex> <decimal>": false for anything else.
bool parseSection(const std::string& line, unsigned long* board, unsigned long long* length)
{
    const size_t tag = sizeof kSectionTag - 1;
    if (line.compare(0, tag, kSectionTag) != 0)
        return false;
    const char* p = line.c_str() + tag;
    char* end = nullptr;
    // strtoul alone would also accept leading blanks or a sign.
    if (!std::isxdigit(static_cast<unsigned char>(*p)))
        return false;
    *board = std::strtoul(p, &end, 16);
    if (*end != ' ' || !std::isdigit(static_cast<unsigned char>(end[1])))
        return false;
    p = end + 1;
    *length = std::strtoull(p, &end, 10);
    return *end == '\0' && *length <= kMaxSection;
}

bool findSection(std::istream& in, unsigned long wanted, unsigned long long* length)
{
    std::string line;
    if (!readLine(in, &line) || line != kMagicLine)
        return false;
    while (readLine(in, &line)) {
        unsigned long board = 0;
        if (!parseSection(line, &board, length))
            return false;
        if (board == wanted)
            return true;
        // Seeking beyond the end of a file can succeed; the next readLine then fails instead.
        in.seekg(std::streamoff(*length), std::ios::cur);
        if (!in)
            return false;
    }
    return false;
}

bool copySection(std::istream& in, unsigned long long length, const char* pszDst)
{
    std::ofstream out(pszDst, std::ios::binary | std::ios::trunc);
    if (!out)
        return false;
    std::vector<char> buffer(64 * 1024);
    while (length > 0) {
        const size_t chunk = size_t(std::min<unsigned long long>(length, buffer.size()));
        if (!in.read(buffer.data(), std::streamsize(chunk)))
            return false; // the section is shorter than its line says
        if (!out.write(buffer.data(), std::streamsize(chunk)))
            return false;
        length -= chunk;
    }
    out.flush();
    return bool(out);
}

} // namespace

int Fw_Bundler::repack(const char* pszSrc, int nBoardType, const char* pszDst)
{
    if (!pszSrc || !pszDst || !*pszDst)
        return 0;
    std::ifstream in(pszSrc, std::ios::binary);
    if (!in)
        return 0;
    unsigned long long length = 0;
    // By way of unsigned int, so that a 64-bit long gets no sign extension: -1 looks for FFFFFFFF.
    if (!findSection(in, static_cast<unsigned long>(static_cast<unsigned int>(nBoardType)), &length))
        return 0;
    if (!copySection(in, length, pszDst)) {
        std::remove(pszDst);
        return 0;
    }
    return 1;
}
