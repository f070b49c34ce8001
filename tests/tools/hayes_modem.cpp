// A Hayes-compatible modem on a real pseudo-terminal, for tests of the dialing code.
//
//   hayes_modem [--log FILE] [--link PATH] [--echo 0|1] [--init LIST] [--dial LIST]
//               [--hangup LIST]
//   hayes_modem --hold DEVICE
//
// It opens a pty pair and prints the slave's path as its first output line; the program
// under test opens that path as its serial port. Every command line the modem receives
// (bytes up to a CR) is appended to the log file, one line each, as it arrives.
//
// Replies: ATD... takes the next reply of --dial, ATH... the next of --hangup, any other AT
// line the next of --init. A LIST is comma-separated; its last entry repeats. An entry is a
// result name (OK, CONNECT, RING, NO CARRIER, ERROR, NO DIAL TONE, BUSY, RINGING, VOICE),
// "silent" (no reply) or "raw:TEXT" (TEXT as it stands, with the escapes below). Results go
// out verbally ("\r\nBUSY\r\n") or numerically ("7\r") as the last V0/V1 of a command line
// asked (verbal at first); command lines are echoed until E0 (E1 turns echo on again;
// --echo 0 starts without echo).
//
// Standard input drives the line while it runs: "send TEXT" writes TEXT to the line (\r,
// \n, \\ and \xHH escapes), "quit" or the end of input ends the modem and closes the pty
// (to the program it looks like an unplugged modem).
//
// --hold DEVICE opens DEVICE as a serial port the way the program does (with its lock) and
// keeps it until standard input ends: "a device held by another program".

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QSerialPort>
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <map>
#include <string>
#include <vector>

namespace {

struct Result {
    const char* name;
    const char* code;
};
const Result kResults[] = {
    {"OK", "0"},           {"CONNECT", "1"}, {"RING", "2"},     {"NO CARRIER", "3"}, {"ERROR", "4"},
    {"NO DIAL TONE", "6"}, {"BUSY", "7"},    {"RINGING", "11"}, {"VOICE", "12"},
};

std::string unescape(const std::string& s) {
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] != '\\' || i + 1 >= s.size()) {
            out += s[i];
            continue;
        }
        char c = s[++i];
        if (c == 'r') {
            out += '\r';
        } else if (c == 'n') {
            out += '\n';
        } else if (c == 'x' && i + 2 < s.size()) {
            out += static_cast<char>(std::stoi(s.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else {
            out += c;
        }
    }
    return out;
}

// One reply list: entries taken in order, the last one repeating.
class ReplyList {
  public:
    explicit ReplyList(const std::string& spec) {
        std::size_t start = 0;
        while (true) {
            std::size_t comma = spec.find(',', start);
            entries_.push_back(spec.substr(start, comma - start));
            if (comma == std::string::npos)
                break;
            start = comma + 1;
        }
    }
    std::string next() {
        std::string e = entries_[std::min(index_, entries_.size() - 1)];
        ++index_;
        return e;
    }

  private:
    std::vector<std::string> entries_;
    std::size_t index_ = 0;
};

class Modem {
  public:
    Modem(int master, std::ofstream* log, ReplyList init, ReplyList dial, ReplyList hangup,
          bool echo)
        : master_(master), log_(log), init_(init), dial_(dial), hangup_(hangup), echo_(echo) {}

    void received(const char* data, std::size_t n) {
        for (std::size_t i = 0; i < n; ++i) {
            const char c = data[i];
            if (echo_)
                write(std::string(1, c));
            if (c == '\r') {
                commandLine(line_);
                line_.clear();
            } else if (c != '\n') {
                line_ += c;
            }
        }
    }

    void write(const std::string& bytes) {
        std::size_t done = 0;
        while (done < bytes.size()) {
            ssize_t w = ::write(master_, bytes.data() + done, bytes.size() - done);
            if (w <= 0)
                return;
            done += static_cast<std::size_t>(w);
        }
    }

  private:
    void commandLine(const std::string& line) {
        if (log_) {
            *log_ << line << '\n';
            log_->flush();
        }
        std::string upper;
        for (char c : line)
            upper += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        const std::size_t at = upper.find("AT");
        if (at == std::string::npos)
            return;
        const std::string body = upper.substr(at + 2);
        std::string reply;
        if (!body.empty() && body[0] == 'D') {
            reply = dial_.next();
        } else if (!body.empty() && body[0] == 'H') {
            reply = hangup_.next();
        } else {
            for (std::size_t i = 0; i + 1 < body.size(); ++i) {
                if (body[i] == 'V' && (body[i + 1] == '0' || body[i + 1] == '1'))
                    verbal_ = body[i + 1] == '1';
                if (body[i] == 'E' && (body[i + 1] == '0' || body[i + 1] == '1'))
                    echo_ = body[i + 1] == '1';
            }
            reply = init_.next();
        }
        answer(reply);
    }

    void answer(const std::string& reply) {
        if (reply == "silent")
            return;
        if (reply.rfind("raw:", 0) == 0) {
            write(unescape(reply.substr(4)));
            return;
        }
        for (const Result& r : kResults) {
            if (reply == r.name) {
                write(verbal_ ? std::string("\r\n") + r.name + "\r\n" : std::string(r.code) + "\r");
                return;
            }
        }
        std::cerr << "hayes_modem: unknown reply " << reply << '\n';
    }

    int master_;
    std::ofstream* log_;
    ReplyList init_, dial_, hangup_;
    std::string line_;
    bool verbal_ = true;
    bool echo_;
};

int hold(int argc, char** argv, const char* device) {
    QCoreApplication app(argc, argv);
    QSerialPort port;
    port.setPortName(QString::fromLocal8Bit(device));
    if (!port.open(QIODevice::ReadWrite)) {
        std::cout << "failed " << port.errorString().toStdString() << std::endl;
        return 1;
    }
    std::cout << "held" << std::endl;
    std::string line;
    while (std::getline(std::cin, line)) {
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    std::map<std::string, std::string> opt = {
        {"--init", "OK"}, {"--dial", "OK"}, {"--hangup", "OK"}};
    for (int i = 1; i + 1 < argc; i += 2)
        opt[argv[i]] = argv[i + 1];
    if (opt.count("--hold"))
        return hold(argc, argv, opt["--hold"].c_str());

    int master = -1;
    int slave = -1;
    char name[256] = {};
    if (openpty(&master, &slave, name, nullptr, nullptr) != 0) {
        std::perror("openpty");
        return 1;
    }
    // The modem's own hold on the slave keeps the master readable while the program has
    // the port closed between calls.
    termios raw{};
    tcgetattr(slave, &raw);
    cfmakeraw(&raw);
    tcsetattr(slave, TCSANOW, &raw);

    if (opt.count("--link")) {
        ::unlink(opt["--link"].c_str());
        if (::symlink(name, opt["--link"].c_str()) != 0) {
            std::perror("symlink");
            return 1;
        }
    }
    std::ofstream log;
    if (opt.count("--log"))
        log.open(opt["--log"], std::ios::app);
    Modem modem(master, log.is_open() ? &log : nullptr, ReplyList(opt["--init"]),
                ReplyList(opt["--dial"]), ReplyList(opt["--hangup"]), opt["--echo"] != "0");
    std::cout << name << std::endl;

    std::string input;
    while (true) {
        pollfd fds[2] = {{master, POLLIN, 0}, {STDIN_FILENO, POLLIN, 0}};
        if (::poll(fds, 2, -1) < 0)
            continue;
        if (fds[0].revents & POLLIN) {
            char buf[256];
            ssize_t n = ::read(master, buf, sizeof buf);
            if (n > 0)
                modem.received(buf, static_cast<std::size_t>(n));
        }
        if (fds[1].revents & (POLLIN | POLLHUP)) {
            char buf[256];
            ssize_t n = ::read(STDIN_FILENO, buf, sizeof buf);
            if (n <= 0)
                break;
            input.append(buf, static_cast<std::size_t>(n));
            std::size_t nl;
            bool quit = false;
            while ((nl = input.find('\n')) != std::string::npos) {
                std::string cmd = input.substr(0, nl);
                input.erase(0, nl + 1);
                if (cmd.rfind("send ", 0) == 0) {
                    modem.write(unescape(cmd.substr(5)));
                } else if (cmd == "quit") {
                    quit = true;
                }
                std::cout << "done" << std::endl;  // the test waits for this
            }
            if (quit)
                break;
        }
    }
    if (opt.count("--link"))
        ::unlink(opt["--link"].c_str());
    ::close(slave);
    ::close(master);
    return 0;
}
