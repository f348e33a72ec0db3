// register_fixture.h - a small register on drive C: of a TempWorld, with the configuration
// that points at it: FDA_RE04 in C:\REG\MAIN, NDA_RE05 in C:\REG\NOTARY, PNU_0001 in
// C:\REG\AREA listing two land areas whose owner tables lie in C:\REG\AREAS.
#pragma once

#include "check/check.h"
#include "sample/dbf_writer.h"
#include "screen/screen.h"
#include "tests/support/support.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

struct FixtureRecord {
    std::vector<std::string> values;   // UTF-8, made MIK when written
    bool deleted = false;
};

inline const DbfFields MainFields{{"FILENO", 'C', 6}, {"KIND", 'C', 3}, {"NAME", 'C', 20}, {"EGN", 'C', 10}};
inline const DbfFields NotaryFields{{"APPNO", 'C', 6}, {"NAME", 'C', 20}, {"EGN", 'C', 10}};
inline const DbfFields AreaListFields{{"NO", 'C', 2},    {"NAME", 'C', 20}, {"CODE", 'C', 5},
                                      {"X4", 'C', 1},    {"X5", 'C', 1},    {"X6", 'C', 1},
                                      {"DRIVE", 'C', 2}, {"DIR", 'C', 40}};
inline const DbfFields OwnerFields{{"EGN", 'C', 10}, {"NAME", 'C', 20}};

inline void WriteFixtureTable(const std::string& hostPath, const DbfFields& fields,
                              const std::vector<FixtureRecord>& records) {
    std::string bytes = DbfHeaderBytes(fields, static_cast<uint32_t>(records.size()));
    for (const auto& r : records) {
        std::vector<std::string> mik;
        for (const auto& v : r.values) mik.push_back(M(v));
        AppendDbfRecord(bytes, fields, mik, r.deleted);
    }
    WriteFileBytes(hostPath, bytes);
}

// The register of the driver tests. Areas ЯМБОЛ (00001) and СЛИВЕН (00002).
struct SmallRegister {
    std::vector<FixtureRecord> main{
        {{"F001", "A", "ПЕТРОВА МАРИЯ", "7001011234"}},
        {{"F002", "A", "ПЕТРОВ ИВАН", "8001011234"}, true},
        {{"F003", "B", "ГЕОРГИЕВ ГЕОРГИ", "6505051234"}},
    };
    std::vector<FixtureRecord> notary{
        {{"N001", "ИВАНОВ ИВАН", "7001011234"}},
    };
    std::vector<FixtureRecord> areas{
        {{"1", "ЯМБОЛ", "00001", "", "", "", "C:", "REG\\AREAS"}},
        {{"2", "СЛИВЕН", "00002", "", "", "", "C:", "REG\\AREAS"}},
    };
    std::vector<FixtureRecord> owners1{
        {{"6505051234", "ГЕОРГИЕВ ГЕОРГИ"}},
    };
    std::vector<FixtureRecord> owners2{
        {{"9912319999", "ПЕТРОВ ГЕОРГИ"}},
        {{"7001011234", "ПЕТРОВА МАРИЯ"}, true},
    };

    void Write(const TempWorld& world) const {
        WriteFixtureTable(world.Path("home/REG/MAIN/FDA_RE04.DBF"), MainFields, main);
        WriteFixtureTable(world.Path("home/REG/NOTARY/NDA_RE05.DBF"), NotaryFields, notary);
        WriteFixtureTable(world.Path("home/REG/AREA/PNU_0001.DBF"), AreaListFields, areas);
        WriteFixtureTable(world.Path("home/REG/AREAS/P00001_B.DBF"), OwnerFields, owners1);
        WriteFixtureTable(world.Path("home/REG/AREAS/P00002_B.DBF"), OwnerFields, owners2);
        WriteFileBytes(world.Path("home/tavrilon.cfg"), "C:\\REG\\MAIN\r\nC:\\REG\\NOTARY\r\nC:\\REG\\AREA\r\n");
    }
};

// The hit lines the register gives, as the report holds them (MIK, CR LF).
inline std::string MainHit(const char* name, const char* egn, const char* fileNo) {
    return PadRight(M(name), 20) + "   " + egn + M(" преписка ") + PadRight(fileNo, 6) + "\r\n";
}
inline std::string NotaryHit(const char* name, const char* egn, const char* appNo) {
    return PadRight(M(name), 20) + "   " + egn + M(" молба за НА ") + PadRight(appNo, 6) + "\r\n";
}
inline std::string AreaHit(const char* name, const char* egn, const char* areaName) {
    return PadRight(M(name), 20) + "   " + egn + M(" землище ") + PadRight(M(areaName), 20) + "\r\n";
}

// A test on the small register, with the run's state reset around it.
class RegisterTest : public testing::Test {
protected:
    TempWorld world;
    SmallRegister reg;
    void SetUp() override {
        ResetRunState();
        reg.Write(world);
    }
    void TearDown() override { ResetRunState(); }
};
