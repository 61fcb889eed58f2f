/*
 * Keeps two views of the same data in step: the value of each record by number, and the ascending
 * record numbers by value. Start must come first, then one Add per record in file order, because
 * Add takes its number from the size of key_. Update moves a single record between lists, and does
 * nothing while the index is not built.
 */
#include "host/record_index.h"

#include <algorithm>
#include <limits>

namespace host {

void RecordIndex::Start(std::int32_t limit) {
  built_ = true;
  limit_ = limit;
  key_.assign(1, 0);
  records_.clear();
}

void RecordIndex::Add(std::int16_t value) {
  records_[value].push_back(static_cast<std::int32_t>(key_.size()));
  key_.push_back(value);
}

void RecordIndex::Clear() {
  built_ = false;
  limit_ = 0;
  key_.clear();
  records_.clear();
}

void RecordIndex::Update(std::int32_t n, std::int16_t value) {
  if (!built_ || n < 1 || n > limit_) return;
  if (n > Last()) {
    Clear();
    return;
  }
  std::int16_t& key = key_[static_cast<std::size_t>(n)];
  if (key == value) return;
  std::vector<std::int32_t>& from = records_[key];
  // Both lists stay sorted, so binary search finds n's place. The key is overwritten last because
  // the old value is still needed to drop an emptied list.
  from.erase(std::lower_bound(from.begin(), from.end(), n));
  if (from.empty()) records_.erase(key);
  std::vector<std::int32_t>& to = records_[value];
  to.insert(std::lower_bound(to.begin(), to.end(), n), n);
  key = value;
}

const std::vector<std::int32_t>& RecordIndex::Find(std::int32_t value) const {
  static const std::vector<std::int32_t> kNone;
  if (value < std::numeric_limits<std::int16_t>::min() ||
      value > std::numeric_limits<std::int16_t>::max()) {
    return kNone;
  }
  const auto it = records_.find(static_cast<std::int16_t>(value));
  return it == records_.end() ? kNone : it->second;
}

}  // namespace host
