#pragma once
// Record numbers of one host file by the value of one 16-bit field of their records (the
// planets in a sector, the trader who flies a ship), each list ascending as a sweep of the
// file finds them. Built from the records 1 to a limit, then kept current record by record.
#include <cstdint>
#include <unordered_map>
#include <vector>

namespace host {

class RecordIndex {
 public:
  bool Built() const { return built_; }
  // Records 1 to `limit` are to be indexed; nothing until Add.
  void Start(std::int32_t limit);
  // Record Last() + 1 holds `value`.
  void Add(std::int16_t value);
  // Forgotten: built again before its next use.
  void Clear();

  std::int32_t Limit() const { return limit_; }
  // Records indexed, 1 to Last(); below Limit() when the file holds fewer.
  std::int32_t Last() const { return static_cast<std::int32_t>(key_.size()) - 1; }

  // Record n now holds `value`. A record beyond Last() but within the limit is new to the
  // file (written past its end): the index is forgotten, since the records between are new
  // too.
  void Update(std::int32_t n, std::int16_t value);

  // The records holding `value`, ascending.
  const std::vector<std::int32_t>& Find(std::int32_t value) const;

 private:
  bool built_ = false;
  std::int32_t limit_ = 0;
  std::vector<std::int16_t> key_;  // key_[n] for records 1 to Last(); key_[0] unused
  std::unordered_map<std::int16_t, std::vector<std::int32_t>> records_;
};

}  // namespace host
