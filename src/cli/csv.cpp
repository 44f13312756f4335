#include "cli/csv.h"

#include <array>
#include <bit>
#include <cerrno>
#include <cstring>
#include <vector>

#include "calc/exact_return.h"
#include "calc/window_return.h"
#include "cli/encoding.h"
#include "cli/lines.h"
#include "cli/options.h"
#include "cli/quick_line.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace cli {
namespace {

// A name in both encodings of the companion's texts.
struct Name {
  std::string_view utf8;
  std::string_view gbk;
  [[nodiscard]] std::string_view in(bool as_gbk) const noexcept { return as_gbk ? gbk : utf8; }
};

// The three input columns: their English names (any letter case) and the window's captions.
constexpr std::string_view english_names[3] = {"amount", "days", "rate"};
constexpr Name captions[3] = {
    {"\xe6\x8a\x95\xe8\xb5\x84\xe9\x87\x91\xe9\xa2\x9d",
     "\xcd\xb6\xd7\xca\xbd\xf0\xb6\xee"},  // 投资金额
    {"\xe6\x8a\x95\xe8\xb5\x84\xe5\xa4\xa9\xe6\x95\xb0",
     "\xcd\xb6\xd7\xca\xcc\xec\xca\xfd"},  // 投资天数
    {"\xe5\xb9\xb4\xe5\x8c\x96\xe5\x88\xa9\xe7\x8e\x87",
     "\xc4\xea\xbb\xaf\xc0\xfb\xc2\xca"},  // 年化利率
};

// The new columns. The rate fraction's Chinese name is the accessible name of the window's field
// that holds it (form/calculator_form.cpp), the return's the caption of its field.
struct NewColumn {
  std::string_view english;
  Name chinese;
};
constexpr Name return_caption{"\xe9\xa2\x84\xe4\xbc\xb0\xe6\x94\xb6\xe7\x9b\x8a",
                              "\xd4\xa4\xb9\xc0\xca\xd5\xd2\xe6"};  // 预估收益
constexpr NewColumn calculate_columns[2] = {
    {"rate_fraction",
     {"\xe5\xb9\xb4\xe5\x8c\x96\xe5\x88\xa9\xe7\x8e\x87\xef\xbc\x88\xe5\xb0\x8f\xe6\x95\xb0\xef\xbc"
      "\x89",
      "\xc4\xea\xbb\xaf\xc0\xfb\xc2\xca\xa3\xa8\xd0\xa1\xca\xfd\xa3\xa9"}},  // 年化利率（小数）
    {"return", return_caption},
};
constexpr NewColumn exact_columns[3] = {
    {"return", return_caption},
    {"exact_return",
     {"\xe7\xb2\xbe\xe7\xa1\xae\xe6\x94\xb6\xe7\x9b\x8a",
      "\xbe\xab\xc8\xb7\xca\xd5\xd2\xe6"}},  // 精确收益
    {"agree",
     {"\xe6\x98\xaf\xe5\x90\xa6\xe4\xb8\x80\xe8\x87\xb4",
      "\xca\xc7\xb7\xf1\xd2\xbb\xd6\xc2"}},  // 是否一致
};
// --exact's last column: whether the two returns agree.
constexpr NewColumn agree_values[2] = {
    {"no", {"\xe5\x90\xa6", "\xb7\xf1"}},   // 否
    {"yes", {"\xe6\x98\xaf", "\xca\xc7"}},  // 是
};

std::string_view column_name(const NewColumn& column, bool chinese, bool gbk) noexcept {
  return chinese ? column.chinese.in(gbk) : column.english;
}

bool equal_ignoring_case(std::string_view text, std::string_view lower) noexcept {
  if (text.size() != lower.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != lower[i]) return false;
  }
  return true;
}

// Which of the three input columns `name` names (0 amount, 1 days, 2 rate), or -1; `chinese`
// becomes true when it is named by its caption.
int column_of(std::string_view name, bool gbk, bool& chinese) noexcept {
  for (int c = 0; c < 3; ++c) {
    if (equal_ignoring_case(name, english_names[c])) return c;
    if (name == captions[c].in(gbk)) {
      chinese = true;
      return c;
    }
  }
  return -1;
}

// A byte's class inside a field: whether a writer must quote a field that holds it.
constexpr std::array<bool, 256> needs_quotes = [] {
  std::array<bool, 256> table{};
  table[','] = table['\r'] = table['\n'] = table['"'] = true;
  return table;
}();
// The bytes that end a run of plain bytes in a field without quotes.
constexpr std::array<bool, 256> unquoted_stop = needs_quotes;

// A text that the window may be given as it stands: bytes from 0x01 to 0x7F only (as the tab
// mode's quick way takes them).
bool plain(std::string_view bytes) noexcept {
  for (const char c : bytes)
    if (static_cast<unsigned char>(c) - 1u >= 0x7Fu) return false;
  return true;
}

std::FILE* open_temporary_file() noexcept {
#ifdef _WIN32
  // The C library's tmpfile() makes its file in the drive's root, where a user may not write.
  wchar_t folder[MAX_PATH + 1];
  const DWORD length = GetTempPathW(MAX_PATH + 1, folder);
  if (length == 0 || length > MAX_PATH) return nullptr;
  wchar_t path[MAX_PATH];
  if (GetTempFileNameW(folder, L"qvc", 0, path) == 0) return nullptr;
  return _wfopen(path, L"w+bD");  // D: deleted when closed
#else
  return std::tmpfile();
#endif
}

// The output record in the making. Its bytes are held in memory up to memory_max and beyond
// that in a temporary file. A field is added before it is known whether it needs quotes: where
// it starts in memory the opening quote is put in at its end; where it started in the file, its
// place is noted and the quote is put in as the file is copied out.
class RecordBuffer {
 public:
  static constexpr std::size_t memory_max = 1 << 20;

  RecordBuffer() = default;
  RecordBuffer(const RecordBuffer&) = delete;
  RecordBuffer& operator=(const RecordBuffer&) = delete;
  ~RecordBuffer() {
    if (file_ != nullptr) std::fclose(file_);
  }

  void clear() noexcept {
    memory_.clear();
    in_file_ = 0;
    quotes_.clear();
    in_field_ = false;
    failed_ = 0;
  }

  void begin_field() noexcept {
    field_start_ = memory_.size();
    field_in_file_ = false;
    in_field_ = true;
  }

  void add(std::string_view bytes) {
    memory_.append(bytes);
    if (memory_.size() > memory_max) move_to_file();
  }

  void end_field(bool quoted) {
    in_field_ = false;
    if (!quoted) {
      if (field_in_file_) quotes_.pop_back();
      return;
    }
    if (!field_in_file_) memory_.insert(field_start_, 1, '"');
    add("\"");
  }

  // The errno of a failed write to the temporary file (or ENOMEM-like -1 when none could be
  // made), 0 when all is well.
  [[nodiscard]] int failed() const noexcept { return failed_; }
  [[nodiscard]] bool in_memory() const noexcept { return in_file_ == 0; }
  [[nodiscard]] std::string_view memory() const noexcept { return memory_; }

  // Writes the record (the file's part, then memory's) to `out`; false when a write fails.
  bool write_to(std::FILE* out, std::string& buffer) {
    if (in_file_ != 0) {
      if (std::fseek(file_, 0, SEEK_SET) != 0) return false;
      buffer.resize(64 * 1024);
      std::uint64_t at = 0;
      std::size_t next_quote = 0;
      while (at < in_file_) {
        const std::size_t want =
            static_cast<std::size_t>(std::min<std::uint64_t>(buffer.size(), in_file_ - at));
        if (std::fread(buffer.data(), 1, want, file_) != want) return false;
        std::string_view chunk(buffer.data(), want);
        std::uint64_t chunk_at = at;
        while (next_quote < quotes_.size() && quotes_[next_quote] < at + want) {
          const auto cut = static_cast<std::size_t>(quotes_[next_quote] - chunk_at);
          if (!write_all(out, chunk.substr(0, cut)) || !write_all(out, "\"")) return false;
          chunk.remove_prefix(cut);
          chunk_at += cut;
          ++next_quote;
        }
        if (!write_all(out, chunk)) return false;
        at += want;
      }
      for (; next_quote < quotes_.size(); ++next_quote)
        if (!write_all(out, "\"")) return false;
    }
    return write_all(out, memory_);
  }

 private:
  void move_to_file() {
    if (failed_ == 0 && file_ == nullptr) {
      errno = 0;
      file_ = open_temporary_file();
      if (file_ == nullptr) failed_ = errno != 0 ? errno : -1;
    }
    if (failed_ == 0 && in_file_ == 0 && std::fseek(file_, 0, SEEK_SET) != 0) failed_ = errno;
    if (in_field_ && !field_in_file_) {
      quotes_.push_back(in_file_ + field_start_);
      field_in_file_ = true;
    }
    if (failed_ == 0 && std::fwrite(memory_.data(), 1, memory_.size(), file_) != memory_.size())
      failed_ = errno != 0 ? errno : -1;
    in_file_ += memory_.size();
    memory_.clear();
    field_start_ = 0;
  }

  std::string memory_;
  std::FILE* file_ = nullptr;          // made when first needed, kept for the records after
  std::uint64_t in_file_ = 0;          // the record's bytes in the file
  std::vector<std::uint64_t> quotes_;  // where an opening quote goes into the file's bytes
  std::size_t field_start_ = 0;
  bool field_in_file_ = false;
  bool in_field_ = false;
  int failed_ = 0;
};

// A text of the three input columns as long as it may go the quick way.
struct HeldText {
  std::array<char, plain_text_max> bytes{};
  std::size_t length = 0;
  [[nodiscard]] std::string_view view() const noexcept { return {bytes.data(), length}; }
};

struct NoSink final : Utf8ToGbk::Sink {
  void put(std::string_view) override {}
};

bool ascii_goes_as_it_stands(bool gbk) {
  if (gbk) return true;
  NoSink sink;
  const Utf8ToGbk probe(sink);
  std::string utf8;
  return probe.passes_ascii() && gbk_to_utf8("0", utf8) == Conversion::ok;
}

}  // namespace

class CsvBatch::Work {
 public:
  Work(const Options& options, std::FILE* in, std::FILE* out, std::FILE* err, Flush flush,
       std::size_t read_size)
      : options_(options),
        in_(in),
        out_stream_(out),
        err_stream_(err),
        flush_(flush),
        read_size_(read_size == 0 || read_size > buffer_size ? buffer_size : read_size),
        buffer_(new char[buffer_size]),
        calculation_(options, out, err),
        quick_(ascii_goes_as_it_stands(options.gbk)),
        line_(options.first_line) {
    out_.reserve(Batch::output_block + 1024);
  }

  bool next_record() {
    if (bad_header_) return false;  // no record is read under a header that failed
    if (header_ && !options_.gbk && line_ == options_.first_line && !bom_checked_) {
      bom_checked_ = true;
      ensure(3);
      if (end_ - pos_ >= 3 && std::memcmp(buffer_.get() + pos_, "\xEF\xBB\xBF", 3) == 0) {
        pos_ += 3;
        bom_ = true;
      }
    }
    for (;;) {  // empty lines are skipped
      if (pos_ == end_ && !fill()) return false;
      const char c = buffer_[pos_];
      if (c == '\n') {
        ++pos_;
        ++line_;
        continue;
      }
      if (c == '\r') {
        ensure(2);
        if (end_ - pos_ == 1) {  // a CR that ends the input
          ++pos_;
          continue;
        }
        if (buffer_[pos_ + 1] == '\n') {
          pos_ += 2;
          ++line_;
          continue;
        }
      }
      break;
    }
    record_line_ = line_;
    return true;
  }

  CsvResult handle() {
    if (!header_ && quick_) {
      const char* const p = buffer_.get() + pos_;
      const void* const lf = std::memchr(p, '\n', end_ - pos_);
      if (lf != nullptr) {
        const auto length = static_cast<std::size_t>(static_cast<const char*>(lf) - p);
        if (quick_record({p, length})) {
          pos_ += length + 1;
          ++line_;
          last_line_end_ = length != 0 && p[length - 1] == '\r' ? "\r\n" : "\n";
          return finish_quick();
        }
      }
    }
    begin_record();
    enum class State { field_start, unquoted, quoted, after_quote, after_cr };
    State state = State::field_start;
    std::string_view line_end;
    for (;;) {
      if (pos_ == end_ && !fill()) {
        if (state == State::quoted)
          fault("a quoted field is not closed before the end of the input");
        break;
      }
      const char* const p = buffer_.get() + pos_;
      const char* const e = buffer_.get() + end_;
      switch (state) {
        case State::field_start:
          if (*p == '"') {
            ++pos_;
            state = State::quoted;
            continue;
          }
          state = State::unquoted;
          [[fallthrough]];
        case State::unquoted: {
          const char* q = p;
          while (q != e && !unquoted_stop[static_cast<unsigned char>(*q)]) ++q;
          if (q != p) content({p, static_cast<std::size_t>(q - p)});
          pos_ = static_cast<std::size_t>(q - buffer_.get());
          if (q == e) continue;
          ++pos_;
          switch (*q) {
            case ',':
              next_field();
              state = State::field_start;
              continue;
            case '\n':
              ++line_;
              line_end = "\n";
              break;
            case '\r': state = State::after_cr; continue;
            default:  // a quote inside a field without quotes is a character of it
              quote_content();
              continue;
          }
          break;
        }
        case State::quoted: {
          const char* q = p;
          bool special = false;
          for (; q != e && *q != '"'; ++q) {
            special |= needs_quotes[static_cast<unsigned char>(*q)];
            if (*q == '\n') ++line_;
          }
          if (special) quoted_ = true;
          if (q != p) content({p, static_cast<std::size_t>(q - p)});
          pos_ = static_cast<std::size_t>(q - buffer_.get());
          if (q == e) continue;
          ++pos_;
          state = State::after_quote;
          continue;
        }
        case State::after_quote:
          ++pos_;
          switch (*p) {
            case '"':
              quote_content();
              state = State::quoted;
              continue;
            case ',':
              next_field();
              state = State::field_start;
              continue;
            case '\n':
              ++line_;
              line_end = "\n";
              break;
            case '\r': state = State::after_cr; continue;
            default:
              --pos_;
              fault("text follows the closing quote of a field");
              state = State::unquoted;
              continue;
          }
          break;
        case State::after_cr:
          if (*p == '\n') {
            ++pos_;
            ++line_;
            line_end = "\r\n";
            break;
          }
          fault("a CR without LF outside quotes");
          content("\r");
          state = State::unquoted;
          continue;
      }
      break;  // the record's line end
    }
    end_field();
    if (line_end.empty()) {
      line_end = last_line_end_;
    } else {
      last_line_end_ = line_end;
    }
    return header_ ? end_header(line_end) : end_record(line_end);
  }

  bool flush() noexcept {
    const bool written = write_all(out_stream_, out_);
    out_.clear();
    return written;
  }

  [[nodiscard]] std::string_view pending() const noexcept { return out_; }
  [[nodiscard]] std::uint64_t line_number() const noexcept { return record_line_; }
  [[nodiscard]] bool read_failed() const noexcept { return failed_; }
  [[nodiscard]] int read_error_number() const noexcept { return error_number_; }

 private:
  static constexpr std::size_t buffer_size = 64 * 1024;
  static constexpr std::size_t name_max = 32;  // longer than any name looked for

  bool fill() {
    if (at_end_) return false;
    pos_ = 0;
    end_ = read_available(in_, buffer_.get(), read_size_, error_number_);
    if (end_ == 0) {
      at_end_ = true;
      failed_ = error_number_ != 0;
      return false;
    }
    return true;
  }

  // The usual record, whole in the buffer, without quotes or CRs but for a CR before its LF: its
  // fields stand as a writer writes them, so the line goes to the output as it is, and its three
  // texts, when plain and short, straight to the window's arithmetic, as in the tab mode's quick
  // way. False, with nothing done, for any other record, which the general way reads.
  bool quick_record(std::string_view line) {
    const bool crlf = !line.empty() && line.back() == '\r';
    if (crlf) line.remove_suffix(1);
    std::string_view texts[3];
    std::uint64_t field = 0;
    std::size_t start = 0;
    const auto end_of_field = [&](std::size_t at) noexcept {
      const int column =
          field < roles_.size() ? roles_[static_cast<std::size_t>(field)] : column_at(field);
      if (column >= 0) texts[column] = line.substr(start, at - start);
      ++field;
      start = at + 1;
    };
    const std::size_t n = line.size();
    bool all_plain = true;
    if (std::endian::native == std::endian::little && n >= 8) {
      // Eight bytes at a time: the commas' places, and whether a quote or a CR is there.
      std::uint64_t stop = 0;
      std::uint64_t not_plain = 0;
      const auto word = [&](std::uint64_t w, std::size_t at, std::uint64_t unseen) noexcept {
        stop |= bytes_equal(w, '"') | bytes_equal(w, '\r');
        not_plain |= zero_bytes(w) | (w & high_bits);
        for (std::uint64_t m = bytes_equal(w, ',') & unseen; m != 0; m &= m - 1)
          end_of_field(at + static_cast<std::size_t>(std::countr_zero(m)) / 8);
      };
      std::size_t i = 0;
      for (; n - i >= 8; i += 8) {
        std::uint64_t w;
        std::memcpy(&w, line.data() + i, 8);
        word(w, i, ~std::uint64_t{0});
      }
      if (i != n) {  // the last word ends at the line's end; its first bytes are seen already
        std::uint64_t w;
        std::memcpy(&w, line.data() + n - 8, 8);
        word(w, n - 8, ~std::uint64_t{0} << (8 * (8 - (n - i))));
      }
      if (stop != 0) return false;
      all_plain = not_plain == 0;
    } else {
      for (std::size_t i = 0; i < n; ++i) {
        const char c = line[i];
        if (c == ',') {
          end_of_field(i);
        } else if (c == '"' || c == '\r') {
          return false;
        }
      }
      all_plain = false;
    }
    end_of_field(n);
    if (field != header_fields_) return false;
    for (const std::string_view text : texts)
      if (text.size() > HeldText{}.bytes.size() || !(all_plain || plain(text))) return false;
    if (options_.mode == Mode::exact) {
      const calc::ExactReturn exact = calc::exact_return(texts[0], texts[1], texts[2]);
      if (exact.status != calc::ExactReturn::Status::ok) return false;
      const calc::WindowReturn shown = calc::window_return(texts[0], texts[1], texts[2]);
      out_ += line;
      out_ += ',';
      out_ += shown.result_view();
      out_ += ',';
      out_ += exact.view();
      out_ += ',';
      out_ += column_name(agree_values[calc::same_value(shown.result_view(), exact) ? 1 : 0],
                          chinese_, options_.gbk);
    } else {
      out_ += line;
      out_ += ',';
      quick_line_.append_calculate(texts[0], texts[1], texts[2], ',', out_);
    }
    out_ += crlf ? "\r\n" : "\n";
    return true;
  }

  CsvResult finish_quick() {
    if (flush_ == Flush::every_line || out_.size() >= Batch::output_block) {
      if (!flush()) return CsvResult::write_failed;
    }
    return CsvResult::handled;
  }

  // At least `count` bytes (a few) from pos_ in the buffer, unless the input ends first.
  void ensure(std::size_t count) {
    while (end_ - pos_ < count && !at_end_) {
      const std::size_t kept = end_ - pos_;
      std::memmove(buffer_.get(), buffer_.get() + pos_, kept);
      pos_ = 0;
      end_ = kept;
      const std::size_t got = read_available(
          in_, buffer_.get() + kept, std::min(read_size_, buffer_size - kept), error_number_);
      if (got == 0) {
        at_end_ = true;
        failed_ = error_number_ != 0;
      }
      end_ += got;
    }
  }

  void begin_record() {
    fields_ = 0;
    fault_.clear();
    general_ = false;
    for (HeldText& text : held_) text.length = 0;
    record_.clear();
    begin_field();
  }

  void begin_field() {
    quoted_ = false;
    name_length_ = 0;
    column_ = -1;
    keep_ = header_ || fields_ < header_fields_;
    if (!header_) {
      for (int c = 0; c < 3; ++c)
        if (static_cast<std::int64_t>(fields_) == columns_[c]) column_ = c;
    }
    if (keep_) record_.begin_field();
  }

  void next_field() {
    end_field();
    record_.add(",");
    begin_field();
  }

  void end_field() {
    if (keep_) record_.end_field(quoted_);
    if (header_) header_field();
    ++fields_;
  }

  // Bytes of the field at hand, as they are meant (a quote as one quote).
  void content(std::string_view bytes) {
    if (keep_) record_.add(bytes);
    if (header_) {
      const std::size_t take = std::min(bytes.size(), name_.size() - name_length_);
      std::memcpy(name_.data() + name_length_, bytes.data(), take);
      name_length_ += take;
      if (take < bytes.size()) name_length_ = name_.size();  // longer than any name
      return;
    }
    if (column_ < 0) return;
    if (general_) {
      calculation_.feed_text(column_, bytes);
      return;
    }
    HeldText& text = held_[column_];
    if (quick_ && bytes.size() <= text.bytes.size() - text.length && plain(bytes)) {
      std::memcpy(text.bytes.data() + text.length, bytes.data(), bytes.size());
      text.length += bytes.size();
      return;
    }
    go_general();
    calculation_.feed_text(column_, bytes);
  }

  // A quote inside a field, written doubled.
  void quote_content() {
    quoted_ = true;
    if (keep_) record_.add("\"");
    content("\"");
  }

  // The texts go to the window from here on (cli::Batch's general way): those held so far first.
  void go_general() {
    general_ = true;
    calculation_.begin_texts();
    for (int c = 0; c < 3; ++c)
      if (held_[c].length != 0) calculation_.feed_text(c, held_[c].view());
  }

  void fault(std::string_view message) {
    if (fault_.empty()) fault_ = message;
  }

  // The name of the header's field just ended.
  void header_field() {
    bool chinese = false;
    const int c = name_length_ <= name_max
                      ? column_of({name_.data(), name_length_}, options_.gbk, chinese)
                      : -1;
    if (c < 0) return;
    if (columns_[c] >= 0) {
      if (duplicate_.empty()) {
        duplicate_ = "the header names the column ";
        duplicate_ += english_names[c];
        duplicate_ += " twice, in columns " + std::to_string(columns_[c] + 1) + " and " +
                      std::to_string(fields_ + 1);
      }
      return;
    }
    columns_[c] = static_cast<std::int64_t>(fields_);
    chinese_ = chinese_ || chinese;
  }

  // Which of the three input columns the field at `place` is, or -1.
  [[nodiscard]] int column_at(std::uint64_t place) const noexcept {
    for (int c = 0; c < 3; ++c)
      if (static_cast<std::int64_t>(place) == columns_[c]) return c;
    return -1;
  }

  CsvResult end_header(std::string_view line_end) {
    header_ = false;
    header_fields_ = fields_;
    for (std::size_t place = 0; place < roles_.size(); ++place)
      roles_[place] = static_cast<std::int8_t>(column_at(place));
    std::string message;
    if (!fault_.empty()) {
      message = "the header is not a good CSV record: " + fault_;
    } else if (record_.failed() != 0) {
      message = temporary_file_message(record_.failed());
    } else if (!duplicate_.empty()) {
      message = duplicate_;
    } else {
      for (int c = 0; c < 3; ++c) {
        if (columns_[c] >= 0) continue;
        message += message.empty() ? "the header has no column named " : ", none named ";
        message.append(english_names[c]).append(" or ").append(captions[c].in(options_.gbk));
      }
    }
    if (!message.empty()) {
      record_.clear();
      bad_header_ = true;
      return report(message) == CsvResult::write_failed ? CsvResult::write_failed
                                                        : CsvResult::bad_header;
    }
    if (options_.part > 1) {  // a later part of a larger input: its first part wrote the header
      record_.clear();
      return CsvResult::handled;
    }
    if (bom_) out_ += "\xEF\xBB\xBF";
    if (options_.mode == Mode::exact) {
      for (const NewColumn& column : exact_columns)
        add_column(column_name(column, chinese_, options_.gbk));
    } else {
      for (const NewColumn& column : calculate_columns)
        add_column(column_name(column, chinese_, options_.gbk));
    }
    return finish_output(line_end);
  }

  void add_column(std::string_view value) {
    record_.add(",");
    record_.add(value);
  }

  void add_agreement(bool same) {
    add_column(column_name(agree_values[same ? 1 : 0], chinese_, options_.gbk));
  }

  CsvResult end_record(std::string_view line_end) {
    if (fault_.empty() && fields_ != header_fields_) {
      fault_ = "expected " + std::to_string(header_fields_) + " fields, as the header has, found " +
               std::to_string(fields_);
    }
    if (fault_.empty() && record_.failed() != 0) fault_ = temporary_file_message(record_.failed());
    if (!fault_.empty()) {
      // Texts given to the general way are finished all the same: each starts the next afresh.
      if (general_) (void)calculation_.end_texts(results_);
      record_.clear();
      return report(fault_);
    }
    if (!general_) {
      const std::string_view amount = held_[0].view(), days = held_[1].view(),
                             rate = held_[2].view();
      if (options_.mode == Mode::exact) {
        const calc::ExactReturn exact = calc::exact_return(amount, days, rate);
        if (exact.status == calc::ExactReturn::Status::ok) {
          const calc::WindowReturn shown = calc::window_return(amount, days, rate);
          add_column(shown.result_view());
          add_column(exact.view());
          add_agreement(calc::same_value(shown.result_view(), exact));
          return finish_output(line_end);
        }
        go_general();  // beyond the quick way's reach: the general way says why
      } else {
        const calc::WindowReturn shown = calc::window_return(amount, days, rate);
        add_column(shown.rate_fraction_view());
        add_column(shown.result_view());
        return finish_output(line_end);
      }
    }
    const std::string_view error = calculation_.end_texts(results_);
    if (!error.empty()) {
      record_.clear();
      return report(error);
    }
    // The tab mode's line: "rate<TAB>return" or "return<TAB>exact<TAB>=" ("!=").
    std::string_view rest = results_;
    for (int column = 0;; ++column) {
      const std::size_t tab = rest.find('\t');
      const std::string_view value = rest.substr(0, tab);
      if (options_.mode == Mode::exact && column == 2) {
        add_agreement(value == "=");
      } else {
        add_column(value);
      }
      if (tab == std::string_view::npos) break;
      rest.remove_prefix(tab + 1);
    }
    return finish_output(line_end);
  }

  CsvResult finish_output(std::string_view line_end) {
    record_.add(line_end);
    if (record_.failed() != 0) {  // the line end itself went to the failed file
      const std::string message = temporary_file_message(record_.failed());
      record_.clear();
      return report(message);
    }
    if (record_.in_memory()) {
      out_ += record_.memory();
    } else {
      if (!flush() || !record_.write_to(out_stream_, copy_)) return CsvResult::write_failed;
    }
    record_.clear();
    if (flush_ == Flush::every_line || out_.size() >= Batch::output_block) {
      if (!flush()) return CsvResult::write_failed;
    }
    return CsvResult::handled;
  }

  static std::string temporary_file_message(int error) {
    std::string message = "the record is longer than " +
                          std::to_string(RecordBuffer::memory_max >> 20) +
                          " MiB and could not be held in a temporary file";
    if (error > 0) message.append(": ").append(std::strerror(error));
    return message;
  }

  CsvResult report(std::string_view message) {
    report_.assign(program_name);
    report_ += ": line ";
    report_ += std::to_string(record_line_);
    report_ += ": ";
    report_ += message;
    report_ += '\n';
    return write_all(err_stream_, report_) ? CsvResult::refused : CsvResult::write_failed;
  }

  const Options& options_;
  std::FILE* in_;
  std::FILE* out_stream_;
  std::FILE* err_stream_;
  Flush flush_;
  std::size_t read_size_;
  std::unique_ptr<char[]> buffer_;
  std::size_t pos_ = 0;
  std::size_t end_ = 0;
  bool at_end_ = false;
  bool failed_ = false;
  int error_number_ = 0;

  Batch calculation_;     // the general way of the three texts
  const bool quick_;      // ASCII goes to the window and back as it stands
  QuickLine quick_line_;  // the default mode's results of a quick record
  std::uint64_t line_;    // the line of the next byte
  std::uint64_t record_line_ = 0;
  std::string_view last_line_end_ = "\n";
  bool bom_checked_ = false;
  bool bom_ = false;

  bool header_ = true;  // the header is the record at hand
  bool bad_header_ = false;
  std::uint64_t header_fields_ = 0;
  std::int64_t columns_[3] = {-1, -1, -1};  // the places of amount, days and rate
  std::array<std::int8_t, 64> roles_{};     // column_at() of the first places
  bool chinese_ = false;
  std::string duplicate_;
  std::array<char, name_max + 1> name_{};
  std::size_t name_length_ = 0;

  std::uint64_t fields_ = 0;  // of the record so far
  int column_ = -1;           // the field at hand: 0 to 2 for the input columns, else -1
  bool keep_ = true;          // the field goes into the output record
  bool quoted_ = false;       // the field at hand needs quotes
  bool general_ = false;      // the record's texts go the general way
  HeldText held_[3];
  std::string fault_;
  RecordBuffer record_;
  std::string results_;
  std::string out_;
  std::string copy_;
  std::string report_;
};

CsvBatch::CsvBatch(const Options& options, std::FILE* in, std::FILE* out, std::FILE* err,
                   Flush flush, std::size_t read_size)
    : work_(std::make_unique<Work>(options, in, out, err, flush, read_size)) {}

CsvBatch::~CsvBatch() = default;

bool CsvBatch::next_record() { return work_->next_record(); }

CsvResult CsvBatch::handle() { return work_->handle(); }

bool CsvBatch::flush() noexcept { return work_->flush(); }

std::string_view CsvBatch::pending() const noexcept { return work_->pending(); }

std::uint64_t CsvBatch::line_number() const noexcept { return work_->line_number(); }

bool CsvBatch::read_failed() const noexcept { return work_->read_failed(); }

int CsvBatch::read_error_number() const noexcept { return work_->read_error_number(); }

std::string tab_header_names(std::string_view line, const Options& options) {
  bool chinese = false;
  for (int c = 0; c < 3; ++c) {
    const std::size_t tab = line.find('\t');
    if ((tab == std::string_view::npos) != (c == 2)) return {};
    if (column_of(line.substr(0, tab), options.gbk, chinese) != c) return {};
    line.remove_prefix(tab == std::string_view::npos ? line.size() : tab + 1);
  }
  std::string names;
  const auto add = [&](const NewColumn& column) {
    if (!names.empty()) names += '\t';
    names += column_name(column, chinese, options.gbk);
  };
  if (options.mode == Mode::exact) {
    for (const NewColumn& column : exact_columns) add(column);
  } else {
    for (const NewColumn& column : calculate_columns) add(column);
  }
  return names;
}

}  // namespace cli
