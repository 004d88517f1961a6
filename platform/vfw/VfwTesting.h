// Test controls of the Video for Windows stand-in: the dialog's answer, the
// file size cap, and counters that show balanced start/end and releases.
#pragma once

#include <cstdint>

namespace Platform {

// The options dialog answers as cancelled (FALSE) while set.
void SetSaveOptionsCancelled(bool cancelled);
// Byte cap of files opened from now on; 0 gives back the RIFF limit.
void SetAviFileSizeLimit(std::uint64_t bytes);
// AVIFileInit calls not yet matched by AVIFileExit.
int AviLibraryUsers();
// Files and streams not yet fully released.
int LiveAviObjects();

} // namespace Platform
