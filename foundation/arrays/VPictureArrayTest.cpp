#include "foundation/arrays/VPictureArray.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "foundation/arrays/ArrayTestSupportPrivate.h"
#include "foundation/values/VScalarValues.h"

namespace vpicture_array_test {

namespace {

using namespace arraytest;
using Ids = std::vector<int32_t>;

/// Stands in for a picture value: a value of kind 10 that counts the live
/// ones, so that a test sees every picture deleted exactly once.
class StandInPicture : public VSingleValue {
 public:
  explicit StandInPicture(int32_t id) : id_(id) { ++live; }
  // Clones come through here, so this must count too, or the destructor would take the count below
  // the true number.
  StandInPicture(const StandInPicture& other) : VSingleValue(), id_(other.id_) { ++live; }
  ~StandInPicture() override { --live; }

  VValue* Clone() override { return new StandInPicture(*this); }
  bool IsData() override { return false; }
  VValueKind GetKind() override { return kPictureKind; }
  int32_t Compare(VValue&, bool, int32_t) override { return kNotComparable; }
  void AssignFrom(VValue& source, int32_t) override {
    // Only the id changes; no picture is created, so the live count stays as it is.
    if (auto* picture = dynamic_cast<StandInPicture*>(&source)) id_ = picture->id_;
  }
  int32_t GetLong(int32_t) override { return id_; }

  int32_t id() const { return id_; }
  static inline int32_t live = 0;

 private:
  int32_t id_;
};

class VPictureArrayTest : public testing::Test {
 protected:
  void SetUp() override { StandInPicture::live = 0; }
  void TearDown() override { EXPECT_EQ(StandInPicture::live, 0); }

  /// The pictures' ids; 0 for an empty element.
  static Ids IdsOf(VPictureArray& array) {
    Ids ids;
    for (int32_t i = 1; i <= array.Count(); ++i) {
      auto* picture = dynamic_cast<StandInPicture*>(array.ElementAt(i));
      ids.push_back(picture ? picture->id() : 0);
    }
    return ids;
  }

  /// A picture with each id; 0 leaves the element empty.
  static void PutPictures(VPictureArray& array, const Ids& ids) {
    // The elements must exist first, since SetOwnedAt deletes a picture given for an invalid
    // position.
    array.SetCount(static_cast<int32_t>(ids.size()), false);
    for (size_t i = 0; i < ids.size(); ++i) {
      const auto position = static_cast<int32_t>(i + 1);
      array.SetOwnedAt(ids[i] != 0 ? new StandInPicture(ids[i]) : nullptr, position);
    }
  }
};

TEST_F(VPictureArrayTest, DeletingTheArrayDeletesItsPictures) {
  {
    VPictureArray array;
    PutPictures(array, {1, 0, 3});
    EXPECT_EQ(StandInPicture::live, 2);
  }
  EXPECT_EQ(StandInPicture::live, 0);
}

TEST_F(VPictureArrayTest, TheArrayOwnsWhatItIsGiven) {
  VPictureArray array(2);
  array.SetOwnedAt(new StandInPicture(1), 1);
  array.SetOwnedAt(new StandInPicture(2), 1);
  EXPECT_EQ(StandInPicture::live, 1);
  // Given where it cannot store it, the array deletes it at once.
  array.SetOwnedAt(new StandInPicture(3), 3);
  // -1 stands for the current element, and none has been chosen here, so this is refused too.
  array.SetOwnedAt(new StandInPicture(4), -1);
  EXPECT_EQ(StandInPicture::live, 1);
  EXPECT_EQ(IdsOf(array), (Ids{2, 0}));

  std::unique_ptr<VValue> detached(array.Detach(1));
  EXPECT_EQ(detached->GetLong(), 2);
  EXPECT_EQ(IdsOf(array), (Ids{0, 0}));
  EXPECT_EQ(array.Detach(3), nullptr);

  StandInPicture original(5);
  array.SetClone(original, 2);
  EXPECT_NE(array.ElementAt(2), &original);
  EXPECT_EQ(IdsOf(array), (Ids{0, 5}));
  EXPECT_EQ(array.AppendOwned(new StandInPicture(6), false), 3);
  EXPECT_EQ(IdsOf(array), (Ids{0, 5, 6}));
}

TEST_F(VPictureArrayTest, AssignFromTakesOnlyPictures) {
  VPictureArray array;
  PutPictures(array, {1, 2});
  StandInPicture picture(7);
  array.AssignFrom(picture, 1);
  EXPECT_EQ(IdsOf(array), (Ids{7, 2}));
  EXPECT_NE(array.ElementAt(1), &picture);
  VUniStr255 text;
  // A text is no picture: element 2 is emptied and its former picture deleted.
  array.AssignFrom(text, 2);
  EXPECT_EQ(IdsOf(array), (Ids{7, 0}));
}

TEST_F(VPictureArrayTest, CopyToHandsThePictureOn) {
  VPictureArray array;
  PutPictures(array, {8, 0});
  StandInPicture destination(0);
  array.CopyTo(destination, 1);
  EXPECT_EQ(destination.id(), 8);
  RecordingText text;
  array.CopyTo(text, 2);
  EXPECT_EQ(text.calls, (std::vector<std::string>{"Clear()"}));
}

TEST_F(VPictureArrayTest, CopiesOwnClonesOfThePictures) {
  auto source = std::make_unique<VPictureArray>();
  PutPictures(*source, {1, 0, 3});
  VPictureArray constructed(*source);
  VPictureArray assigned;
  PutPictures(assigned, {9});
  assigned = *source;
  VPictureArray copied;
  PutPictures(copied, {9, 9});
  copied.CopyFrom(*source);
  std::unique_ptr<VValue> cloneValue(source->Clone());
  auto& clone = dynamic_cast<VPictureArray&>(*cloneValue);
  // Five arrays hold two pictures each. The three pictures with id 9 must be gone by now; keeping
  // them would give 13.
  EXPECT_EQ(StandInPicture::live, 10);
  for (VPictureArray* copy : {&constructed, &assigned, &copied, &clone}) {
    EXPECT_EQ(IdsOf(*copy), (Ids{1, 0, 3}));
    EXPECT_NE(copy->ElementAt(1), source->ElementAt(1));
  }
  source.reset();
  // Four copies remain with two pictures each; deleting the source must not touch their clones.
  EXPECT_EQ(StandInPicture::live, 8);
  // Self-assignment has to keep the pictures, although assigning otherwise empties the target
  // first.
  assigned = assigned;
  EXPECT_EQ(IdsOf(assigned), (Ids{1, 0, 3}));
}

TEST_F(VPictureArrayTest, ShrinkingDeletesAndRegrowingBringsEmptyElements) {
  VPictureArray array;
  PutPictures(array, {1, 2, 3});
  array.SetCount(1, false);
  EXPECT_EQ(StandInPicture::live, 1);
  array.SetCount(3, false);
  EXPECT_EQ(IdsOf(array), (Ids{1, 0, 0}));
  array.SetCount(-1, true);
  EXPECT_EQ(StandInPicture::live, 0);
}

TEST_F(VPictureArrayTest, RangesDeleteExactlyWhatTheyOverwrite) {
  // Entries are zero-based sources: the first entry, 1, names the second old element, so {1, 2, 3}
  // becomes {2, 3, 1}. In kRepeated, source 0 appears twice and 2 is absent, which would leave one
  // picture with two owners and another with none.
  static const int32_t kOrder[] = {1, 2, 0};
  static const int32_t kRepeated[] = {0, 0, 1};
  struct Case {
    const char* name;
    Ids start;
    int32_t capacity;
    std::function<void(VPictureArray&)> act;
    Ids want;
  };
  // Capacity 4 with three pictures leaves a slot past the count. Moving 2 elements from 2 to 3
  // carries picture 2 to position 3, while picture 3 would land on 4 and is deleted, giving {1, 0,
  // 2}. Deleting 3 from -1 covers -1, 0 and 1, so only the first element goes.
  const Case kCases[] = {
      {"move up over the last", {1, 2, 3}, 3, [](VPictureArray& a) { a.MoveElements(1, 2, 2); },
       {0, 1, 2}},
      {"move down over the first", {1, 2, 3}, 3, [](VPictureArray& a) { a.MoveElements(2, 1, 2); },
       {2, 3, 0}},
      {"move far up", {1, 2, 3, 4}, 4, [](VPictureArray& a) { a.MoveElements(1, 4, 1); },
       {0, 0, 0, 1}},
      {"move past the count", {1, 2, 3}, 4, [](VPictureArray& a) { a.MoveElements(2, 3, 2); },
       {1, 0, 2}},
      {"permute", {1, 2, 3}, 3, [](VPictureArray& a) { a.Permute(kOrder, 3); }, {2, 3, 1}},
      {"a table with a repeat is refused", {1, 2, 3}, 3,
       [](VPictureArray& a) { a.Permute(kRepeated, 3); }, {1, 2, 3}},
      {"delete past the end", {1, 2, 3}, 3, [](VPictureArray& a) { a.DeleteElements(2, 5); }, {1}},
      {"delete from before the start", {1, 2, 3}, 3,
       [](VPictureArray& a) { a.DeleteElements(-1, 3); }, {2, 3}},
      {"insert", {1, 2}, 2, [](VPictureArray& a) { a.InsertElements(1, 1, true); }, {0, 1, 2}},
      {"reverse", {1, 0, 3}, 3, [](VPictureArray& a) { a.Reverse(); }, {3, 0, 1}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    {
      VPictureArray array;
      array.SetCount(c.capacity, true);
      PutPictures(array, c.start);
      c.act(array);
      EXPECT_EQ(IdsOf(array), c.want);
      int32_t present = 0;
      for (int32_t id : c.want) present += id != 0 ? 1 : 0;
      // Besides the right contents, the live count must match the nonzero ids, which shows that
      // dropped pictures were really deleted.
      EXPECT_EQ(StandInPicture::live, present);
    }
    EXPECT_EQ(StandInPicture::live, 0);
  }
}

TEST_F(VPictureArrayTest, ALinkedSortMovesThePictures) {
  VPictureArray array;
  PutPictures(array, {1, 2, 3});
  auto keys = NewLongs({30, 10, 20});
  array.LinkTo(keys.get());
  // The keys end as 10, 20, 30, taken from positions 2, 3 and 1, and the linked pictures follow
  // that order.
  keys->Sort(false);
  EXPECT_EQ(IdsOf(array), (Ids{2, 3, 1}));
  // The linked append adds a fourth element to the pictures as well, and it is empty.
  EXPECT_EQ(keys->AppendLong(5, true), 4);
  EXPECT_EQ(IdsOf(array), (Ids{2, 3, 1, 0}));
}

TEST_F(VPictureArrayTest, PicturesHaveNoOrderSearchOrStreamForm) {
  VPictureArray array;
  PutPictures(array, {1});
  StandInPicture picture(1);
  EXPECT_EQ(array.Compare(picture, false, 1), kNotComparable);
  EXPECT_EQ(array.FindValue(picture, 1, true, 0), -1);
  Writer writer;
  EXPECT_EQ(array.WriteTo(writer.stream(), kValueStreamTag), -2);
  EXPECT_TRUE(writer.Close().empty());
  // A count of 1 is there to be read, so position 0 shows that the refusal consumed nothing.
  Reader reader(Be32(1));
  EXPECT_EQ(array.ReadFrom(reader.stream(), 0), -2);
  EXPECT_EQ(reader.stream().GetPosition(), 0);
  EXPECT_EQ(array.GetKind(), kPictureArrayKind);
  EXPECT_EQ(array.ElementKind(), kPictureKind);
  EXPECT_FALSE(array.IsData());
  EXPECT_TRUE(array.IsArray());
}

}  // namespace

}  // namespace vpicture_array_test
