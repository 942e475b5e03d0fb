#ifndef FWBUNDLER_H
#define FWBUNDLER_H

// The firmware repack library: takes the image for one board out of a bundle.
// A bundle's first line is "TQFW-BUNDLE 1"; then sections, each a line
// "BOARD <type in hex> <length in decimal>" followed by that many bytes.
class Fw_Bundler
{
public:
    // Writes the section for nBoardType of the bundle pszSrc to pszDst and
    // returns 1. Any other file, a bundle without that board or an I/O error
    // returns 0 and leaves no pszDst.
    static int repack(const char* pszSrc, int nBoardType, const char* pszDst);
};

#endif // FWBUNDLER_H
