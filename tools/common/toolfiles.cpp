#include "common/toolfiles.h"

#include <dirent.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "store/hiscores.h"
#include "store/userdir.h"

namespace {

std::string privateFolder;  // the folder made by usePrivateUserFolder, "" before
bool made = false;

void removePrivateFolder() {
    if (privateFolder.empty()) return;
    if (DIR* d = opendir(privateFolder.c_str())) {
        std::vector<std::string> names;
        while (dirent* e = readdir(d)) {
            const std::string n = e->d_name;
            if (n != "." && n != "..") names.push_back(n);
        }
        closedir(d);
        for (const std::string& n : names) unlink((privateFolder + "/" + n).c_str());
    }
    rmdir(privateFolder.c_str());
}

}  // namespace

std::string usePrivateUserFolder() {
    if (made) return privateFolder;
    made = true;
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp != nullptr && tmp[0] != '\0' ? tmp : "/tmp") + "/kwelt3-tool-XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    // A folder that cannot be made still keeps the files away from the
    // working folder: the writes fail (with the game's one warning) instead.
    privateFolder = mkdtemp(name.data()) != nullptr ? std::string(name.data()) : std::string();
    static std::string target;
    target = privateFolder.empty() ? pattern : privateFolder;
    configFolder = target.c_str();
    std::snprintf(userFolder, sizeof userFolder, "%s", target.c_str());
    if (!privateFolder.empty()) std::atexit(removePrivateFolder);
    return privateFolder;
}
