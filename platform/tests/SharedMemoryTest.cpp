/*
 * Puts both ends of a shared block in one process: one TSmTools creates it by size and name, a
 * second opens it by name alone, and arrays written through either are read through the other.
 * Whether the block exists is checked from outside, through the file system, since it must last
 * exactly as long as its creator. The remaining cases cover refused names and transfers that do
 * not fit.
 */
#include "platform/system/SharedMemory.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <array>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// A name no other test run uses at the same time.
std::string uniqueName(const char* what) {
  return std::string("sail-test-") + what + "-" + std::to_string(::getpid());
}

// On Linux a POSIX shared memory block shows as a file of the same name in /dev/shm, so this check
// does not rely on the class under test.
bool blockExists(const std::string& name) { return std::filesystem::exists("/dev/shm/" + name); }

}  // namespace

TEST(SharedMemoryTest, TheCreatorsArrayReachesAnOpenerAndBack) {
  const std::string name = uniqueName("pair");
  {
    TSmTools created(122, name);
    ASSERT_TRUE(created.SM_is_Ok());
    EXPECT_TRUE(created.first_sm_alloc());
    EXPECT_EQ(created.sm_size(), 122u);
    EXPECT_EQ(created.sm_name(), name);
    const std::array<double, 3> values{1.5, -2.25, 1e300};
    ASSERT_TRUE(created.SetDoubleArrayToSharedMem(values));

    TSmTools opened(name);
    ASSERT_TRUE(opened.SM_is_Ok());
    EXPECT_FALSE(opened.first_sm_alloc());
    // An opener names no size, so sm_size() stays 0 and the extent has to come from mappedSize().
    EXPECT_EQ(opened.sm_size(), 0u);
    EXPECT_EQ(opened.mappedSize(), 122u);
    std::array<double, 3> seen{};
    ASSERT_TRUE(opened.GetDoubleArrayFromSharedMem(seen));
    EXPECT_EQ(seen, values);

    // The library writes back; the creator reads it.
    const std::array<float, 2> singles{0.1f, 7.0f};
    ASSERT_TRUE(opened.SetSingleArrayToSharedMem(singles));
    std::array<float, 2> back{};
    ASSERT_TRUE(created.GetSingleArrayFromSharedMem(back));
    EXPECT_EQ(back, singles);

    ASSERT_TRUE(created.SetPCharToSharedMem("hello"));
    std::string text;
    ASSERT_TRUE(opened.GetPCharFromSharedMem(text, 5));
    EXPECT_EQ(text, "hello");
    const std::array<std::uint8_t, 2> bytes{0xE9, 0x00};
    ASSERT_TRUE(opened.SetByteArrayToSharedMem(bytes));
    std::array<char, 2> chars{};
    ASSERT_TRUE(created.GetCharArrayFromSharedMem(chars));
    // The cast is needed where char is signed: there the byte 0xE9 reads as -23, which never
    // equals 233.
    EXPECT_EQ(static_cast<std::uint8_t>(chars[0]), 0xE9);
    EXPECT_TRUE(blockExists(name));
  }
  EXPECT_FALSE(blockExists(name)) << "the creator removes its block";
}

TEST(SharedMemoryTest, ANameInUseIsRefusedAndLeftToItsOwner) {
  const std::string name = uniqueName("taken");
  TSmTools first(64, name);
  ASSERT_TRUE(first.SM_is_Ok());
  {
    TSmTools second(64, name);
    EXPECT_FALSE(second.SM_is_Ok());
    EXPECT_EQ(second.sm_name(), "");
    EXPECT_EQ(second.sm_size(), 0u);
    const std::array<double, 1> one{1.0};
    EXPECT_FALSE(second.SetDoubleArrayToSharedMem(one));
  }
  // The refused object is already destroyed here, so its destructor has had its chance to remove
  // the block.
  EXPECT_TRUE(blockExists(name)) << "a refused creation must not remove the owner's block";
  EXPECT_TRUE(first.SetDoubleArrayToSharedMem(std::array<double, 1>{2.0}));
}

TEST(SharedMemoryTest, UnusableBlocksAndTransfersPastTheEnd) {
  TSmTools missing(uniqueName("missing"));
  EXPECT_FALSE(missing.SM_is_Ok());
  std::array<double, 1> value{};
  EXPECT_FALSE(missing.GetDoubleArrayFromSharedMem(value));
  TSmTools badName(16, "a/b");
  EXPECT_FALSE(badName.SM_is_Ok());

  TSmTools small(16, uniqueName("small"));
  ASSERT_TRUE(small.SM_is_Ok());
  const std::vector<double> three{1, 2, 3};
  EXPECT_FALSE(small.SetDoubleArrayToSharedMem(three)) << "24 bytes do not fit in 16";
  // Two doubles take 2 * 8 = 16 bytes and fill the block exactly: the limit itself is allowed.
  EXPECT_TRUE(small.SetDoubleArrayToSharedMem(std::span(three).first(2)));
  std::string text;
  EXPECT_FALSE(small.GetPCharFromSharedMem(text, 17));
  // A negative length must be refused as such; turned into an unsigned size it would be huge.
  EXPECT_FALSE(small.GetPCharFromSharedMem(text, -1));
  EXPECT_TRUE(small.SetDoubleArrayToSharedMem({}));
}
