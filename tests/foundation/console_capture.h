// Test helpers: a console transcript (scripted answers in, everything printed captured) with the unit
// tables and the message block reset, and a scratch folder per test.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <streambuf>
#include <string>

#include <gtest/gtest.h>

#include "foundation/messages.h"
#include "foundation/units.h"
#include "platform/console.h"
#include "support/console_capture.h"

class Transcript {
 public:
  explicit Transcript(const std::string& answers = "") : in_(answers) {
    unitsReset();
    messagesReset();
    consoleSetStreams(&in_, &out_);
  }
  ~Transcript() {
    consoleReset();
    unitsReset();
    messagesReset();
  }
  Transcript(const Transcript&) = delete;
  Transcript& operator=(const Transcript&) = delete;

  // Use another input (a stream that acts while it is read).
  void setInput(std::istream& in) { consoleSetStreams(&in, &out_); }
  std::string text() const { return out_.str(); }
  void clear() { out_.str(""); }

 private:
  std::istringstream in_;
  std::ostringstream out_;
};


// A fresh folder for one test, removed afterwards. The process id keeps the two locale runs apart.
class ScratchDir {
 public:
  ScratchDir() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    path_ = std::filesystem::temp_directory_path() /
            ("kestrum_found_" + std::to_string(::getpid()) + "_" + info->test_suite_name() + "_" + info->name());
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
  }
  ~ScratchDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  std::string file(const std::string& name) const { return (path_ / name).string(); }
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

inline void writeFile(const std::string& name, const std::string& bytes) {
  std::ofstream f(name, std::ios::binary);
  f << bytes;
}

inline std::string readFile(const std::string& name) {
  std::ifstream f(name, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

// Console input that does something (create a file, a folder) when the program first waits for an
// answer, then answers with the given line; later reads find the end of input.
class ActingInput : public std::streambuf {
 public:
  ActingInput(std::function<void()> act, std::string answer) : act_(std::move(act)), data_(std::move(answer)) {}

 protected:
  int_type underflow() override {
    if (!acted_) {
      acted_ = true;
      act_();
      setg(data_.data(), data_.data(), data_.data() + data_.size());
      return data_.empty() ? traits_type::eof() : traits_type::to_int_type(data_[0]);
    }
    return gptr() < egptr() ? traits_type::to_int_type(*gptr()) : traits_type::eof();
  }

 private:
  std::function<void()> act_;
  std::string data_;
  bool acted_ = false;
};
