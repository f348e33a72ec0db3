// register_fixture.h - a small register on drive C: of a TempWorld, with the configuration
// that points at it: FDA_RE04 in C:\REG\MAIN, NDA_RE05 in C:\REG\NOTARY, PNU_0001 in
// C:\REG\AREA listing two land areas whose owner tables lie in C:\REG\AREAS.
#pragma once

#include "check/check.h"
#include "screen/screen.h"
#include "tests/support/dbf_fixture.h"
#include "tests/support/support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

// UTF-8 values made MIK.
inline TableRow Row(std::vector<std::string> utf8, bool deleted = false) {
    for (std::string& v : utf8) v = M(v);
    return {deleted, utf8};
}

// The register's layouts, narrowed to what the programs read: FDA_RE04 (file number, kind,
// name, EGN), NDA_RE05 (application number, name, EGN), PNU_0001 (number, name, code, three
// columns unused here, drive, directory), an area's owner table (EGN, name).
inline const DbfFields MainFields{{"NOMPR", 'C', 6}, {"VID", 'C', 2}, {"IME", 'C', 20}, {"EGN", 'C', 10}};
inline const DbfFields NotaryFields{{"NOMMOL", 'C', 6}, {"IME", 'C', 20}, {"EGN", 'C', 10}};
inline const DbfFields AreaListFields{{"NO", 'C', 2},    {"NAME", 'C', 20}, {"CODE", 'C', 5},
                                      {"X4", 'C', 1},    {"X5", 'C', 1},    {"X6", 'C', 1},
                                      {"DRIVE", 'C', 2}, {"DIR", 'C', 40}};
inline const DbfFields OwnerFields{{"EGN", 'C', 10}, {"IME", 'C', 20}};

// The register of the tests. Areas ЯМБОЛ (00001) and СЛИВЕН (00002); a test may change any
// table before it writes them.
struct SmallRegister {
    DbfFields notaryFields = NotaryFields;
    std::vector<TableRow> main{
        Row({"F001", "A", "ПЕТРОВА МАРИЯ", "7001011234"}),
        Row({"F002", "A", "ПЕТРОВ ИВАН", "8001011234"}, true),
        Row({"F003", "B", "ГЕОРГИЕВ ГЕОРГИ", "6505051234"}),
    };
    std::vector<TableRow> notary{
        Row({"N001", "ИВАНОВ ИВАН", "7001011234"}),
    };
    std::vector<TableRow> areas{
        Row({"1", "ЯМБОЛ", "00001", "", "", "", "C:", "REG\\AREAS"}),
        Row({"2", "СЛИВЕН", "00002", "", "", "", "C:", "REG\\AREAS"}),
    };
    std::vector<std::vector<TableRow>> owners{   // P00001_B, P00002_B, ...
        {Row({"6505051234", "ГЕОРГИЕВ ГЕОРГИ"})},
        {Row({"9912319999", "ПЕТРОВ ГЕОРГИ"}), Row({"7001011234", "ПЕТРОВА МАРИЯ"}, true)},
    };

    // The tables under C:\REG (MAIN, NOTARY, AREA, AREAS) and the configuration naming them.
    void Write(const TempWorld& world) const {
        WriteTableFile(world.Path("home/REG/MAIN/FDA_RE04"), TableBytes(MainFields, main));
        WriteTableFile(world.Path("home/REG/NOTARY/NDA_RE05"), TableBytes(notaryFields, notary));
        WriteTableFile(world.Path("home/REG/AREA/PNU_0001"), TableBytes(AreaListFields, areas));
        for (size_t i = 0; i < owners.size(); ++i)
            WriteTableFile(world.Path("home/REG/AREAS/P0000" + std::to_string(i + 1) + "_B"),
                           TableBytes(OwnerFields, owners[i]));
        WriteFileBytes(world.Path("home/tavrilon.cfg"), "C:\\REG\\MAIN\r\nC:\\REG\\NOTARY\r\nC:\\REG\\AREA\r\n");
    }
};

// The hit lines the register gives, as the report holds them (MIK, CR LF).
inline std::string MainHit(const char* name, const char* egn, const char* fileNo) {
    return PadRight(M(name), 20) + "   " + egn + M(" преписка ") + PadRight(fileNo, 6) + "\r\n";
}
// The EGN as NDA_RE05 holds it: padded to its field's width.
inline std::string NotaryHit(const char* name, const char* egn, const char* appNo, size_t egnWidth = 10) {
    return PadRight(M(name), 20) + "   " + PadRight(egn, egnWidth) + M(" молба за НА ") + PadRight(appNo, 6) + "\r\n";
}
inline std::string AreaHit(const char* name, const char* egn, const char* areaName) {
    return PadRight(M(name), 20) + "   " + egn + M(" землище ") + PadRight(M(areaName), 20) + "\r\n";
}

// A list line as mikconv makes one: the EGN blank-padded to 10 columns, then the name, both
// UTF-8 here and MIK in the line, and CR LF.
inline std::string ListLine(std::string egn, std::string_view name) {
    egn.resize(std::max<size_t>(egn.size(), 10), ' ');
    return M(egn) + M(name) + "\r\n";
}

// A Social Care list (SOC.txt) of two persons, a line each: the first is in the main land
// files and has a notary application, the second is nowhere in the register.
inline std::string FirstPersonLine() { return "7001011234" + M("ПЕТРОВА МАРИЯ") + "\r\n"; }
inline std::string TwoPersonsList() { return FirstPersonLine() + "1111111111" + M("НЯМА ТАКЪВ") + "\r\n"; }
// The protocol listcheck writes beside that list: a line a person, the second marked missing.
inline std::string TwoPersonsProtocol() {
    return FirstPersonLine() + "1111111111" + PadRight(M("НЯМА ТАКЪВ"), 50) + M("липсват данни") + "\r\n";
}
// The first person's hits, and so all the report gets for the list.
inline std::string FirstPersonHits() {
    return MainHit("ПЕТРОВА МАРИЯ", "7001011234", "F001") + NotaryHit("ИВАНОВ ИВАН", "7001011234", "N001");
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
