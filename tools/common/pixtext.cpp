/*
 * Reads the text picture sources line by line: pixOpen resets the position and records the file's
 * folder, pixNextRow hands back raw rows tagged "file:line", pixNextCommand skips rows that have
 * no first word or whose first word starts with '#', and pixColourLine fills one palette slot.
 */
#include "common/pixtext.h"

#include <cstdlib>

bool pixOpen(PixSource* src, const std::string& path)
{
    src->in.open(path);
    src->path = path;
    src->lineNo = 0;
    const size_t slash = path.find_last_of('/');
    // A bare name such as "art.txt" has no slash, so its folder is "."; "gfx/art.txt" gives "gfx".
    src->folder = slash == std::string::npos ? "." : path.substr(0, slash);
    return static_cast<bool>(src->in);
}

bool pixNextRow(PixSource* src, std::string* row, std::string* where)
{
    if (!std::getline(src->in, *row))
        return false;
    src->lineNo++;
    if (!row->empty() && row->back() == '\r')
        row->pop_back();
    *where = src->path + ":" + std::to_string(src->lineNo);
    return true;
}

bool pixNextCommand(PixSource* src, std::string* cmd, std::istringstream* words, std::string* where)
{
    std::string line;
    while (pixNextRow(src, &line, where)) {
        // The stream's fail and end flags must be cleared before it is reused, or every line after
        // the first would yield no words.
        words->clear();
        words->str(line);
        if ((*words >> *cmd) && (*cmd)[0] != '#')
            return true;
    }
    return false;
}

bool pixColourLine(std::istringstream& words, PixPalette* palette, std::string* why)
{
    std::string c, hex;
    if (!(words >> c >> hex) || c.size() != 1 || hex.size() != 6) {
        *why = "color needs one character and RRGGBB";
        return false;
    }
    char* end = nullptr;
    const unsigned long v = std::strtoul(hex.c_str(), &end, 16);
    if (*end != '\0') {
        *why = "bad colour '" + hex + "'";
        return false;
    }
    // The character is read as unsigned, so bytes above 127 pick slots 128..255 instead of a
    // negative index.
    const auto ch = static_cast<unsigned char>(c[0]);
    palette->colour[ch] = static_cast<uint32_t>(v);
    palette->has[ch] = true;
    return true;
}
