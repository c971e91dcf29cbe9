#include "mapped_files.h"

#include <fstream>
#include <set>
#include <sstream>

namespace sim {

std::vector<std::string> MappedFiles() {
    std::ifstream maps("/proc/self/maps");
    std::vector<std::string> files;
    std::set<std::string> seen;
    std::string line;
    while (std::getline(maps, line)) {
        // address perms offset device inode path; the path may hold spaces.
        std::istringstream fields(line);
        std::string address, permissions, offset, device, inode;
        fields >> address >> permissions >> offset >> device >> inode;
        std::string path;
        std::getline(fields >> std::ws, path);
        if (path.empty() || path.front() != '/') {
            continue;  // anonymous memory, [heap], [stack], ...
        }
        if (seen.insert(path).second) {
            files.push_back(path);
        }
    }
    return files;
}

}  // namespace sim
