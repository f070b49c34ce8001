// Printing benchmark: the names-and-numbers phone list of 1,000,000 contacts in name order
// to the text device (TV_LIST.TXT), against the delimited export of the same records in the
// same order (both walk the file with an order cursor); and the peak memory of that job,
// measured in a fresh process of its own.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "bench/bench_util.h"
#include "bench/contact_generator.h"
#include "core/contact_schema.h"
#include "core/contact_store.h"
#include "core/order_cursor.h"
#include "exchange/export_file.h"
#include "printing/order_contacts.h"
#include "printing/phone_list_job.h"
#include "printing/text_page_device.h"

namespace fs = std::filesystem;

namespace {

constexpr long kRecords = 1000000;

void MakeContactFile(const std::string& path) {
    std::string err;
    if (bench::writeContactFile(path, kRecords, err) != 0)
        bench::die("generate: " + err);
    if (bench::buildContactTags(path, err) != 0)
        bench::die("index: " + err);
}

// The contact file open in name order.
void OpenInNameOrder(tv::ContactStore& store, const std::string& dbf) {
    if (store.open(dbf) != 0)
        bench::die("open: " + store.lastErrorText());
    db::D4TAG_SELECT(store.data(), db::D4TAG(store.data(), "NAME_T"));
}

// The phone list job to `out`; returns the job's result.
int PrintList(tv::ContactStore& store, const std::string& out) {
    tv::print::OrderContacts contacts(store);
    tv::print::TextPageDevice device(QString::fromStdString(out));
    tv::print::NoMonitor go;
    return tv::print::PrintPhoneList(device, contacts, tv::print::ListLayout::NamesAndNumbers, 1,
                                     go);
}

int ExportList(tv::ContactStore& store, const std::string& out) {
    tv::OrderCursor cursor(store);
    bool started = false;
    tv::exchange::NextContact next = [&](tv::ContactRecord& rec) {
        const int rc = started ? cursor.next() : cursor.first();
        started = true;
        return rc == 0 && cursor.read(rec) == 0;
    };
    tv::ContactRecord rec;
    tv::exchange::DialTexts dial;
    long long lines = 0;
    return tv::exchange::ExportText(tv::exchange::ExportLayout::Delimited, out, next, rec, dial, {},
                                    lines);
}

// The peak resident memory of this process so far (VmHWM), in MiB.
double OwnPeakMb() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmHWM:", 0) == 0)
            return std::stod(line.substr(6)) / 1024.0;  // kB
    return -1;
}

// In a process of its own: the print job only, then its peak memory on standard output
// (argv: --print-only DBF OUT).
int PrintOnly(const std::string& dbf, const std::string& out) {
    tv::ContactStore store;
    OpenInNameOrder(store, dbf);
    if (PrintList(store, out) != 0)
        return 1;
    std::printf("%.1f\n", OwnPeakMb());
    return 0;
}

std::string Quoted(const std::string& s) {
    std::string q = "'";
    for (char c : s)
        q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

// Peak resident memory of the print job in a fresh process of its own (so nothing this
// process made, like the generated file, counts), in MiB.
double PeakRssMb(const std::string& dbf, const std::string& out) {
    const std::string self = fs::read_symlink("/proc/self/exe").string();
    const std::string command = Quoted(self) + " --print-only " + Quoted(dbf) + " " + Quoted(out);
    FILE* p = popen(command.c_str(), "r");
    if (!p)
        bench::die("cannot start the print-only run");
    double mb = -1;
    if (std::fscanf(p, "%lf", &mb) != 1)
        mb = -1;
    if (pclose(p) != 0 || mb < 0)
        bench::die("the print-only run failed");
    return mb;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::strcmp(argv[1], "--print-only") == 0)
        return PrintOnly(argv[2], argv[3]);
    const char* dirEnv = std::getenv("BENCH_DIR");
    const fs::path dir = argc > 1 ? fs::path(argv[1])
                         : dirEnv ? fs::path(dirEnv)
                                  : fs::path("/tmp/telvora-bench");
    fs::create_directories(dir);
    const std::string dbf = (dir / "PRINT1M.DBF").string();
    if (!fs::exists(dbf) || !fs::exists(dir / "PRINT1M.MDX"))
        MakeContactFile(dbf);
    const std::string listOut = (dir / "TV_LIST.TXT").string();
    const std::string exportOut = (dir / "EXPORT.TXT").string();

    tv::ContactStore store;
    OpenInNameOrder(store, dbf);
    std::vector<double> ours, peer;
    for (int run = 0; run < 3; ++run) {
        ours.push_back(bench::seconds([&] {
            if (PrintList(store, listOut) != 0)
                bench::die("the print job failed");
        }));
        peer.push_back(bench::seconds([&] {
            if (ExportList(store, exportOut) != 0)
                bench::die("the export failed");
        }));
    }
    bench::line("print_text_vs_export", bench::median(ours), bench::median(peer));
    std::printf("print_peak_rss_mb value=%.1f\n", PeakRssMb(dbf, listOut));
    return 0;
}
