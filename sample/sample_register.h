// sample_register.h - a consistent sample land register of any size, written for the demo, the
// tests and the benchmarks (the check programs themselves only ever read a register).
//
// Layout under the host folder that stands for the root of a drive (TAVRILON_DRIVE_<letter>):
//   MAIN/FDA_RE04.DBF            the main land files, about 25% of the records
//   NOTARY/NDA_RE05.DBF          the applications for notary acts, about 15%
//   AREAS/PNU_0001.DBF           the land areas (3 to 100 live ones and one deleted)
//   ZEML/<code>/P<code>_B.DBF    the owner table of every area, the remaining 60%
//   REGISTER.TXT                 what was written (LoadSampleRegister reads it back)
// PNU_0001 gives each area's drive as "<letter>:" and its directory from that drive's root
// ("ZEML\10135"), so the owner-table paths resolve wherever the folder is mapped. Names are
// Bulgarian in MIK, EGNs 10 well-formed digits; about 3% of the records are deleted, and the
// same persons turn up in several tables.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct SamplePerson {
    std::string egn;    // 10 digits
    std::string name;   // MIK, as stored without its trailing blanks
    int egnHits = 0;    // live records of the searched tables holding the EGN
    int nameHits = 0;   // live records of the searched tables whose name begins with the name
};

struct SampleRegister {
    std::string mainDir, notaryDir, areaDir;   // DOS directories for PathConfig ("R:\MAIN")
    std::vector<std::string> files;            // host paths of the tables a search reads
    std::string areaListFile;                  // host path of PNU_0001
    uint64_t bytes = 0;                        // of `files`
    uint64_t records = 0;                      // of `files`, deleted ones included
    int areaCount = 0;                         // live records of PNU_0001
    std::vector<SamplePerson> persons;         // present in the register
    std::string absentEgn;                     // a well-formed EGN that no record holds
};

// Writes a register of about `recordTarget` records under `hostDir` (created if need be); the
// same seed gives the same bytes. Host errors throw std::runtime_error.
SampleRegister WriteSampleRegister(const std::string& hostDir, int64_t recordTarget, uint32_t seed,
                                   char drive = 'R');
// The register that a finished WriteSampleRegister left in hostDir; false when there is none.
bool LoadSampleRegister(const std::string& hostDir, SampleRegister& reg);
