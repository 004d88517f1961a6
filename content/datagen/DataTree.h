// The generated data tree, held in memory: file names relative to the
// installation folder ("data\ui\x.tga") mapped to their bytes, kept sorted so
// the pack comes out the same for the same inputs. Files outside "data\"
// (the window's cursor and icon pictures under "resources\") are written
// beside the data folder and never packed.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace Datagen {

class DataTree {
public:
    // name uses '\' or '/' between folders; stored with '\'. A second file of
    // the same name (ASCII case folded) is an error: two generators disagree.
    void Add(const std::string& name, std::vector<uint8_t> bytes);
    void Add(const std::string& name, const std::string& text);

    bool Contains(const std::string& name) const;
    const std::map<std::string, std::vector<uint8_t>>& Files() const { return files; }

    // The "KEPAK" bytes of every file under "data\".
    std::vector<uint8_t> BuildPack() const;
    // Files outside "data\" go loose under the installation folder (host
    // path). False on the first file that cannot be written.
    bool WriteOutsideData(const std::string& installFolder) const;
    static bool IsDataFile(const std::string& name);
    // Writes the tree as loose files under a host folder (the name's folders
    // become sub-folders). False on the first file that cannot be written.
    bool WriteLoose(const std::string& hostFolder) const;

private:
    static bool WriteFile(const std::string& hostFolder, const std::string& name, const std::vector<uint8_t>& bytes);
    static std::string Normalise(const std::string& name);
    std::map<std::string, std::vector<uint8_t>> files;
};

} // namespace Datagen
