/*
 * Generates a land register from a seed and reads back the manifest that describes it.
 * WriteSampleRegister first makes the persons, an EGN none of them has, and the areas; then it
 * writes the area list and the main, notary and owner tables, and last the manifest. Everything is
 * drawn from the single random engine in Generator, so adding, removing or moving a draw changes
 * all that follows for the same seed. As the tables are written, Generator adds up their sizes and
 * counts the live records that match the tracked persons, so that a search can be checked against
 * known numbers.
 */
#include "sample/sample_register.h"

#include "sample/dbf_writer.h"
#include "platform/platform.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>
#include <unordered_set>

namespace fs = std::filesystem;

namespace {

// The tracked persons are the first ones in Generator's `persons`, and `tracked` holds them in the
// same order.
constexpr int TrackedPersons = 8;
constexpr int DeletedPercent = 3;
constexpr const char* ManifestName = "REGISTER.TXT";

// The literals are UTF-8 while the tables hold MIK, so each word is converted once here and then
// joined as plain bytes.
std::vector<std::string> ToMik(std::initializer_list<const char*> utf8) {
    std::vector<std::string> words;
    for (const char* w : utf8) words.push_back(Utf8ToMik(w));
    return words;
}

// The words the records are made of, in MIK.
struct Words {
    std::vector<std::string> male = ToMik({"ИВАН", "ГЕОРГИ", "ДИМИТЪР", "ПЕТЪР", "НИКОЛАЙ",
        "СТОЯН", "ТОДОР", "ХРИСТО", "ВАСИЛ", "АТАНАС", "КРАСИМИР", "ЙОРДАН", "ЦВЕТАН", "ЛЮБОМИР",
        "ВЕЛИЧКО", "ПЛАМЕН", "БОРИСЛАВ", "АНГЕЛ", "КИРИЛ", "МЛАДЕН"});
    std::vector<std::string> female = ToMik({"МАРИЯ", "ИВАНКА", "ЕЛЕНА", "ЙОРДАНКА", "ПЕНКА",
        "ЦВЕТАНА", "РАДКА", "СТЕФКА", "ГАЛИНА", "ВЕСЕЛИНА", "ДАНИЕЛА", "НАДЕЖДА", "ЛИЛЯНА",
        "ВИОЛЕТА", "ТАТЯНА", "МАРГАРИТА", "СНЕЖАНА", "ГЕРГАНА", "КАЛИНА", "ДЕСИСЛАВА"});
    std::vector<std::string> fathers = ToMik({"ИВАНОВ", "ГЕОРГИЕВ", "ДИМИТРОВ", "ПЕТРОВ",
        "НИКОЛОВ", "СТОЯНОВ", "ТОДОРОВ", "ХРИСТОВ", "ВАСИЛЕВ", "АТАНАСОВ", "КРАСИМИРОВ", "ЙОРДАНОВ",
        "ЦВЕТАНОВ", "ЛЮБОМИРОВ", "ВЕЛИЧКОВ", "ПЛАМЕНОВ", "БОРИСЛАВОВ", "АНГЕЛОВ", "КИРИЛОВ",
        "МЛАДЕНОВ"});
    std::vector<std::string> families = ToMik({"ПОПОВ", "КОСТОВ", "МАРИНОВ", "ИЛИЕВ", "ВЪЛЧЕВ",
        "МИХАЙЛОВ", "ЖЕЛЕВ", "ПЕНЧЕВ", "КОЛЕВ", "ДОНЧЕВ", "ГЕНОВ", "РУСЕВ", "ДРАГАНОВ", "ЦОНЕВ",
        "ЛАЗАРОВ", "ИГНАТОВ", "БОНЕВ", "ТОНЕВ", "ЯНКОВ", "ШИШКОВ", "СЛАВЧЕВ", "ХАДЖИЕВ",
        "ЗАХАРИЕВ", "КРЪСТЕВ", "ЧАКЪРОВ"});
    std::vector<std::string> villages = ToMik({"БЕЛИЦА", "БОРОВАН", "ВЪРБИЦА", "ГАБАРЕ", "ДРАШАН",
        "ЕЛИСЕЙНА", "ЗВЕРИНО", "КРАВОДЕР", "ЛИЛЯЧЕ", "МОРАВИЦА", "НЕЙКОВО", "ОХОДЕН", "ПАВОЛЧЕ",
        "РОМАН", "СОФРОНИЕВО", "ТРИ КЛАДЕНЦИ", "УРОВЕНЕ", "ХАЙРЕДИН", "ЧИРЕН", "ЯВОРНИЦА"});
    // The empty prefix keeps the plain village names too: 6 prefixes with 20 villages make 120
    // different names for MakeAreas.
    std::vector<std::string> villagePrefixes = ToMik({"", "ГОРНО ", "ДОЛНО ", "ГОЛЯМО ", "МАЛКО ", "НОВО "});
    std::vector<std::string> municipalities = ToMik({"ВРАЦА", "МЕЗДРА", "РОМАН", "БЯЛА СЛАТИНА",
        "КРИВОДОЛ", "ХАЙРЕДИН", "БОРОВАН", "ОРЯХОВО"});
    std::vector<std::string> streets = ToMik({"ВАСИЛ ЛЕВСКИ", "ХРИСТО БОТЕВ", "ГЕО МИЛЕВ",
        "ОБОРИЩЕ", "ШИПКА", "РАКОВСКИ", "ЦАР СИМЕОН", "ИВАН ВАЗОВ", "ДУНАВ", "ИСКЪР"});
    // Three of the six entries are empty, so about half of the records drawn from here have no
    // note.
    std::vector<std::string> notes = ToMik({"", "", "", "НАСЛЕДНИК", "СЪСОБСТВЕНИК", "ВЪЗСТАНОВЕНА"});
    // Added to the father's and the family name of a woman: ИВАНОВ becomes ИВАНОВА.
    std::string femaleEnding = Utf8ToMik("А");
    std::string village = Utf8ToMik("С. ");
    std::string street = Utf8ToMik(", УЛ. ");
    std::string notary = Utf8ToMik("НОТАРИУС ");
    std::string notaryAct = Utf8ToMik("НОТАРИАЛЕН АКТ ");
    std::string region = Utf8ToMik("ВРАЦА");
    std::string closedArea = Utf8ToMik("ЗАКРИТО");
};

// std::mt19937_64 is the same everywhere; the standard distributions are not, so no
// std::uniform_int_distribution: a seed must give the same register on every machine.
struct Random {
    std::mt19937_64 engine;
    explicit Random(uint32_t seed) : engine(seed) {}
    // A value from 0 to n - 1 at the cost of one engine step; n must be above 0.
    int Below(int n) { return static_cast<int>(engine() % static_cast<uint64_t>(n)); }
    const std::string& Pick(const std::vector<std::string>& words) {
        return words[static_cast<size_t>(Below(static_cast<int>(words.size())))];
    }
};

// Pads with zeros but never cuts: 7 with width 3 gives "007", 1991 with width 2 stays "1991".
std::string Digits(long value, int width) {
    std::string s = std::to_string(value);
    return std::string(static_cast<size_t>(std::max<int>(0, width - static_cast<int>(s.size()))), '0') + s;
}

// YYMMDD (months + 40 after 1999), three digits whose last is even for men and odd for women,
// and the check digit of the weights 2 4 8 5 10 9 7 3 6.
std::string MakeEgn(Random& r, bool female) {
    // Years run from 1925 to 2004, so both month forms occur: May 1960 is written 05, May 2003 is
    // written 45.
    const int year = 1925 + r.Below(80);
    const int month = 1 + r.Below(12) + (year >= 2000 ? 40 : 0);
    // Stopping at 28 gives a valid day in every month without looking at its length.
    const int day = 1 + r.Below(28);
    // Doubling makes the number even, and a woman's gets 1 more: 123 gives 246 for a man and 247
    // for a woman.
    const int serial = r.Below(500) * 2 + (female ? 1 : 0);
    std::string egn = Digits(year % 100, 2) + Digits(month, 2) + Digits(day, 2) + Digits(serial, 3);
    static constexpr int weights[9] = {2, 4, 8, 5, 10, 9, 7, 3, 6};
    int sum = 0;
    for (int i = 0; i < 9; ++i) sum += (egn[i] - '0') * weights[i];
    // The remainder by 11 can be 10, which is no digit and becomes 0: a sum of 38 gives 5, a sum
    // of 43 gives 0.
    egn += static_cast<char>('0' + (sum % 11) % 10);
    return egn;
}

// Pieces drawn one statement at a time: the order in which the operands of + are evaluated is
// unspecified, and a seed must give the same bytes whatever the compiler.
std::string Joined(Random& r, std::initializer_list<std::pair<int, int>> lowAndCount,
                   const char* separator, int width = 0) {
    // Each pair is a lowest value and a count of values, so {1, 12} yields 1 to 12. The pairs are
    // drawn from left to right, each padded to `width`.
    std::string s;
    for (const auto& [low, count] : lowAndCount) {
        if (!s.empty()) s += separator;
        s += Digits(low + r.Below(count), width);
    }
    return s;
}

// The width of 2 pads month and day and leaves the year whole: 1991, 3 and 7 give "19910307", the
// 8 bytes of a D field.
std::string MakeDate(Random& r) { return Joined(r, {{1991, 30}, {1, 12}, {1, 28}}, "", 2); }
// Three digits are needed after the point: 25 thousandths must read ".025", not ".25". The whole
// part is padded as well, so 7 and 25 give "007.025".
std::string MakeArea(Random& r) { return Joined(r, {{1, 90000}, {0, 1000}}, ".", 3); }

struct Person {
    std::string egn, name;
};

// Makes `count` persons with different EGNs and leaves these in `egns`, where WriteSampleRegister
// later looks to find one that nobody has. Names are not kept unique.
std::vector<Person> MakePersons(Random& r, const Words& words, size_t count,
                                std::unordered_set<std::string>& egns) {
    std::vector<Person> persons;
    persons.reserve(count);
    while (persons.size() < count) {
        const bool female = r.Below(2) == 1;
        std::string egn = MakeEgn(r, female);
        // A repeated EGN is dropped before any name is drawn and the loop tries again, so the list
        // still reaches `count`.
        if (!egns.insert(egn).second) continue;
        const std::string ending = female ? words.femaleEnding : "";
        std::string name = r.Pick(female ? words.female : words.male);
        // One draw per statement, as in Joined, so the father's name is always drawn before the
        // family name.
        name += " " + r.Pick(words.fathers) + ending;
        name += " " + r.Pick(words.families) + ending;
        persons.push_back({std::move(egn), std::move(name)});
    }
    return persons;
}

// `directory` is a DOS path from the drive's root, as the area list stores it; HostRelative turns
// it into a host path. `records` is the size of the area's owner table.
struct Area {
    std::string name, code, directory;
    int32_t records = 0;
};

// The state of one generation: the persons, the places that count the tracked ones' hits.
struct Generator {
    Random random;
    const Words words;
    std::vector<Person> persons;
    std::vector<SamplePerson> tracked;
    SampleRegister reg;
    std::string hostDir;
    // Raised after each searched table. PersonFor uses it to move the tracked persons to other
    // places in the next table.
    int tableNo = 0;

    explicit Generator(uint32_t seed) : random(seed) {}

    // The person of record j of a table: the tracked ones are placed in every kind of table,
    // the rest drawn from the whole list (so persons recur across tables).
    const Person& PersonFor(int32_t j, int32_t recordsInTable, int trackedHere) {
        // In the first table, with 1000 records, persons 0, 1 and 2 land on records 0, 919 and
        // 838; in a second one of that size everything shifts by 729. If two places coincide in a
        // small table, the lower p gets the record. A placed person costs no random draw.
        for (int p = 0; p < trackedHere; ++p)
            if (j == (static_cast<int64_t>(p) * 7919 + tableNo * 104729) % recordsInTable)
                return persons[static_cast<size_t>(p)];
        // The whole list includes the tracked persons, so they can also turn up here by chance.
        // That is why Count compares EGNs and names instead of relying on the places above.
        return persons[static_cast<size_t>(random.Below(static_cast<int>(persons.size())))];
    }

    void Count(const Person& person, bool deleted) {
        // The hits stand for what a search of live records finds, so a deleted record adds
        // nothing.
        if (deleted) return;
        for (SamplePerson& t : tracked) {
            if (person.egn == t.egn) ++t.egnHits;
            // The name is compared on its own, so another person who happens to bear the same name
            // counts too and nameHits can exceed egnHits.
            if (person.name.compare(0, t.name.size(), t.name) == 0) ++t.nameHits;
        }
    }

    std::string Address(const std::string& village) {
        // The street is drawn here and the house number in the next statement; as operands of one
        // expression their order would be open.
        std::string address = words.village + village + words.street + random.Pick(words.streets);
        return address + " " + std::to_string(1 + random.Below(120));
    }

    // A searched table of `count` records; `row` gives the values of one record.
    template <class Row>
    void WriteTable(const std::string& relativePath, const DbfFields& fields, int32_t count,
                    int trackedHere, Row row) {
        // `relativePath` uses forward slashes. The joined path is also what `reg.files` keeps.
        const std::string path = hostDir + "/" + relativePath;
        fs::create_directories(HostFsPath(path).parent_path());
        DbfWriter w;
        BeginDbf(w, path, fields);
        for (int32_t j = 0; j < count; ++j) {
            const Person& person = PersonFor(j, count, trackedHere);
            // Drawn for every record, after its person and before the values that `row` draws.
            // This order is part of what makes a seed repeatable.
            const bool deleted = random.Below(100) < DeletedPercent;
            AddDbfRecord(w, row(person, j), deleted);
            Count(person, deleted);
        }
        EndDbf(w);
        // The totals are taken after EndDbf, when `w.bytes` also covers the last block and the end
        // mark. A table of 0 records is still written and listed.
        reg.files.push_back(path);
        reg.bytes += w.bytes;
        reg.records += static_cast<uint64_t>(count);
        ++tableNo;
    }
};

// Values are matched to fields by position alone, so the row built in WriteSampleRegister must
// follow this order. The numbers are the width and, where given, the decimals; with the deletion
// byte a record takes 197 bytes.
const DbfFields mainFields = {{"NOMPR", 'C', 10}, {"DATPR", 'D', 8}, {"IME", 'C', 50},
    {"EGN", 'C', 10}, {"ADRES", 'C', 60}, {"EKATTE", 'C', 5}, {"PLOSHT", 'N', 12, 3},
    {"STATUS", 'C', 1}, {"BELEJKA", 'C', 40}};
const DbfFields notaryFields = {{"NOMMOL", 'C', 10}, {"IME", 'C', 50}, {"EGN", 'C', 10},
    {"DATMOL", 'D', 8}, {"NOTARIUS", 'C', 30}, {"NOMNA", 'C', 10}, {"ADRES", 'C', 60},
    {"BELEJKA", 'C', 20}};
// One layout for the owner tables of all areas; the row lambda in the last loop of
// WriteSampleRegister must keep to its order.
const DbfFields ownerFields = {{"EGN", 'C', 10}, {"IME", 'C', 50}, {"ADRES", 'C', 60},
    {"IMOT", 'C', 15}, {"PLOSHT", 'N', 12, 3}, {"DOKUMENT", 'C', 30}, {"DATA", 'D', 8},
    {"KATEGORIA", 'C', 2}};
const DbfFields areaListFields = {{"NOMER", 'N', 3}, {"ZEMLISHTE", 'C', 25}, {"EKATTE", 'C', 5},
    {"OBSHTINA", 'C', 20}, {"OBLAST", 'C', 15}, {"BROJIMOTI", 'N', 6}, {"DISK", 'C', 2},
    {"DIREKTORIA", 'C', 40}};

// Makes `count` areas with different codes and splits `records` among them by random weights.
// `count` must be at least 1.
std::vector<Area> MakeAreas(Random& r, const Words& words, int count, int64_t records) {
    std::vector<std::string> names;
    for (const std::string& prefix : words.villagePrefixes)
        for (const std::string& village : words.villages) names.push_back(prefix + village);
    std::vector<Area> areas;
    std::unordered_set<std::string> codes;
    std::vector<int> weights;
    int weightSum = 0;
    for (int i = 0; i < count; ++i) {
        Area a;
        // 37 and 120 share no factor, so the steps meet every name once before repeating, and up
        // to 100 areas all get different names. Neighbours also differ in prefix or village: areas
        // 0, 1 and 2 take names 0, 37 and 74.
        a.name = names[static_cast<size_t>((i * 37) % static_cast<int>(names.size()))];
        // Codes start at 10000, so none can equal the "00000" of the closed area, and each must be
        // new because it also names the directory and the table.
        do a.code = Digits(10000 + r.Below(90000), 5);
        while (!codes.insert(a.code).second);
        a.directory = "ZEML\\" + a.code;
        // Weights of 50 to 149 make the tables unequal, the largest just under three times the
        // smallest before rounding.
        weights.push_back(50 + r.Below(100));
        weightSum += weights.back();
        areas.push_back(a);
    }
    int64_t given = 0;
    for (int i = 0; i < count; ++i) {
        // Shares are rounded down and the last area takes what is left, so the sum is exact: 6000
        // records with weights 50, 100 and 149 give 1003, 2006 and 2991.
        areas[static_cast<size_t>(i)].records =
            static_cast<int32_t>(i + 1 == count ? records - given : records * weights[static_cast<size_t>(i)] / weightSum);
        given += areas[static_cast<size_t>(i)].records;
    }
    return areas;
}

std::string HostRelative(const std::string& dosDirectory) {
    std::string s = dosDirectory;
    std::replace(s.begin(), s.end(), '\\', '/');
    return s;
}

// Writes the list directly and not through WriteTable, because it is no searched table: it adds
// nothing to the files, bytes, records or hits, and `tableNo` stays as it is.
void WriteAreaList(Generator& g, const std::vector<Area>& areas, char drive) {
    const std::string path = g.hostDir + "/AREAS/PNU_0001.DBF";
    fs::create_directories(HostFsPath(path).parent_path());
    const std::string driveText = std::string(1, drive) + ":";
    DbfWriter w;
    BeginDbf(w, path, areaListFields);
    for (size_t i = 0; i < areas.size(); ++i) {
        const Area& a = areas[i];
        // The areas are numbered from 1, and a.records is the exact count of the owner table
        // written later from the same Area.
        AddDbfRecord(w, {std::to_string(i + 1), a.name, a.code, g.random.Pick(g.words.municipalities),
                         g.words.region, std::to_string(a.records), driveText, a.directory});
        // One area given up long ago: deleted, its directory never made.
        if (i == 1) AddDbfRecord(w, {"0", g.words.closedArea, "00000", "", "", "0", driveText, "ZEML\\00000"}, true);
    }
    EndDbf(w);
    g.reg.areaListFile = path;
    // Live areas only: with 10 areas the table holds 11 records, the deleted one included.
    g.reg.areaCount = static_cast<int>(areas.size());
}

// One tab-separated key and value per line, in binary mode so that line ends are the same on every
// platform. Host paths are stored relative to `hostDir`, which lets LoadSampleRegister find the
// files after the folder has been moved.
void WriteManifest(const std::string& hostDir, const SampleRegister& reg) {
    std::ofstream out(HostFsPath(hostDir + "/" + ManifestName), std::ios::binary | std::ios::trunc);
    out << "mainDir\t" << reg.mainDir << "\nnotaryDir\t" << reg.notaryDir << "\nareaDir\t" << reg.areaDir
        << "\nareaListFile\t" << fs::relative(HostFsPath(reg.areaListFile), HostFsPath(hostDir)).generic_string() << "\nbytes\t" << reg.bytes
        << "\nrecords\t" << reg.records << "\nareaCount\t" << reg.areaCount << "\nabsentEgn\t"
        << reg.absentEgn << "\n";
    for (const std::string& f : reg.files) out << "file\t" << fs::relative(HostFsPath(f), HostFsPath(hostDir)).generic_string() << "\n";
    // The name goes last because it is the one part that contains blanks, and the reader takes the
    // rest of the line for it.
    for (const SamplePerson& p : reg.persons)
        out << "person\t" << p.egn << "\t" << p.egnHits << "\t" << p.nameHits << "\t" << p.name << "\n";
    // Marks the manifest as finished; LoadSampleRegister refuses one without this line.
    out << "end\n";
    if (!out) throw std::runtime_error("cannot write the register's manifest in " + hostDir);
}

}  // namespace

SampleRegister WriteSampleRegister(const std::string& hostDir, int64_t recordTarget, uint32_t seed,
                                   char drive) {
    Generator g(seed);
    g.hostDir = hostDir;
    fs::create_directories(HostFsPath(hostDir));
    const std::string root = std::string(1, drive) + ":\\";
    g.reg.mainDir = root + "MAIN";
    g.reg.notaryDir = root + "NOTARY";
    g.reg.areaDir = root + "AREAS";

    // A negative target counts as 0, which still gives three areas and tables without records.
    recordTarget = std::max<int64_t>(recordTarget, 0);
    const auto mainRecords = static_cast<int32_t>(recordTarget / 4);
    const auto notaryRecords = static_cast<int32_t>(recordTarget * 15 / 100);
    // Taken by subtraction so that the three kinds add up to the target whatever was rounded:
    // 100000 gives 25000, 15000 and 60000.
    const int64_t ownerRecords = recordTarget - mainRecords - notaryRecords;
    // One area for each 10000 records, 10 for a target of 100000. The lower bound of 3 also
    // ensures the second area, after which WriteAreaList puts the deleted one.
    const int areaCount = static_cast<int>(std::clamp<int64_t>(recordTarget / 10000, 3, 100));

    std::unordered_set<std::string> egns;
    // A third as many persons as records makes them recur. There are never fewer than the tracked
    // ones, which the next line takes from the front of the list.
    g.persons = MakePersons(g.random, g.words, static_cast<size_t>(std::max<int64_t>(TrackedPersons, recordTarget / 3)), egns);
    for (int p = 0; p < TrackedPersons; ++p) g.tracked.push_back({g.persons[p].egn, g.persons[p].name});
    // The tables take their EGNs from `g.persons` alone, so one missing from `egns` is in no
    // record.
    do g.reg.absentEgn = MakeEgn(g.random, false);
    while (egns.count(g.reg.absentEgn));

    // Made before the tables, since main and notary rows take a village from these areas and the
    // main rows a code as well.
    const std::vector<Area> areas = MakeAreas(g.random, g.words, areaCount, ownerRecords);
    WriteAreaList(g, areas, drive);

    g.WriteTable("MAIN/FDA_RE04.DBF", mainFields, mainRecords, TrackedPersons,
                 [&g, &areas](const Person& p, int32_t j) -> std::vector<std::string> {
                     const Area& a = areas[static_cast<size_t>(g.random.Below(static_cast<int>(areas.size())))];
                     // The elements of a braced list are evaluated from left to right, so the
                     // draws inside it have a fixed order. The first value pairs a running number
                     // with a year that repeats every 30 records: "1/1991", "30/2020", "31/1991".
                     return {std::to_string(j + 1) + "/" + std::to_string(1991 + j % 30), MakeDate(g.random),
                             p.name, p.egn, g.Address(a.name), a.code, MakeArea(g.random), "1",
                             g.random.Pick(g.words.notes)};
                 });
    // Just the first four tracked persons are placed here, so the persons differ in their numbers
    // of hits.
    g.WriteTable("NOTARY/NDA_RE05.DBF", notaryFields, notaryRecords, TrackedPersons / 2,
                 [&g, &areas](const Person& p, int32_t j) -> std::vector<std::string> {
                     const Area& a = areas[static_cast<size_t>(g.random.Below(static_cast<int>(areas.size())))];
                     return {"M" + Digits(j + 1, 6), p.name, p.egn, MakeDate(g.random),
                             g.words.notary + g.random.Pick(g.words.families),
                             Joined(g.random, {{1, 999}, {1991, 30}}, "/"),
                             g.Address(a.name), g.random.Pick(g.words.notes)};
                 });
    // Area i places i % 8 + 1 tracked persons: one in the first area, eight in the eighth, one
    // again in the ninth. Person 0 is therefore placed in every owner table that has records.
    for (size_t i = 0; i < areas.size(); ++i) {
        const Area& a = areas[i];
        g.WriteTable(HostRelative(a.directory) + "/P" + a.code + "_B.DBF", ownerFields, a.records,
                     static_cast<int>(i % TrackedPersons) + 1,
                     [&g, &a](const Person& p, int32_t) -> std::vector<std::string> {
                         return {p.egn, p.name, g.Address(a.name),
                                 Joined(g.random, {{0, 1000}, {0, 1000}, {1, 9}}, ".", 3),
                                 MakeArea(g.random),
                                 g.words.notaryAct + std::to_string(1 + g.random.Below(999)),
                                 MakeDate(g.random), std::to_string(1 + g.random.Below(10))};
                     });
    }
    // A tracked person whose records all came out deleted, or who got none in a tiny register, is
    // left out: `persons` promises those a search can find.
    for (const SamplePerson& t : g.tracked)
        if (t.egnHits > 0) g.reg.persons.push_back(t);
    // Last, when the hits and totals are final and all the tables it lists are closed.
    WriteManifest(hostDir, g.reg);
    return g.reg;
}

// Reads into a local register and copies it out at the end, so on false the caller's `reg` is
// unchanged.
bool LoadSampleRegister(const std::string& hostDir, SampleRegister& reg) {
    std::ifstream in(HostFsPath(hostDir + "/" + ManifestName), std::ios::binary);
    if (!in) return false;
    SampleRegister r;
    std::string line;
    bool complete = false;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string key;
        // The key ends at the first tab and the value is the rest of the line, further tabs
        // included; the person line relies on that. Unknown keys are passed over.
        std::getline(fields, key, '\t');
        std::string value;
        std::getline(fields, value);
        // The three DOS directories are taken as written, while the area list and the table files
        // get `hostDir` put back in front.
        if (key == "mainDir") r.mainDir = value;
        else if (key == "notaryDir") r.notaryDir = value;
        else if (key == "areaDir") r.areaDir = value;
        else if (key == "areaListFile") r.areaListFile = hostDir + "/" + value;
        else if (key == "bytes") r.bytes = std::stoull(value);
        else if (key == "records") r.records = std::stoull(value);
        else if (key == "areaCount") r.areaCount = std::stoi(value);
        else if (key == "absentEgn") r.absentEgn = value;
        else if (key == "file") r.files.push_back(hostDir + "/" + value);
        else if (key == "person") {
            // Splits the value in the order WriteManifest wrote it: EGN, EGN hits, name hits,
            // name.
            std::istringstream parts(value);
            SamplePerson p;
            std::string egnHits, nameHits;
            std::getline(parts, p.egn, '\t');
            std::getline(parts, egnHits, '\t');
            std::getline(parts, nameHits, '\t');
            std::getline(parts, p.name);
            p.egnHits = std::stoi(egnHits);
            p.nameHits = std::stoi(nameHits);
            r.persons.push_back(p);
        } else if (key == "end") complete = true;
    }
    if (!complete) return false;
    reg = r;
    return true;
}
