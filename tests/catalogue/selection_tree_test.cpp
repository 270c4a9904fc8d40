#include <gtest/gtest.h>

#include "catalogue/memory_tree.h"

namespace {

// A group with three items; the first item has two found entries.
class SelectionTreeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    group = tree.InsertItem(L"普通路径", 0);
    for (TreeItem& item : items) item = tree.InsertItem(L"item", group);
    entries[0] = tree.InsertItem(L"C:\\a.tmp", items[0]);
    entries[1] = tree.InsertItem(L"C:\\b.tmp", items[0]);
  }
  int Index(TreeItem item) { return tree.GetCheckIndex(item); }

  MemoryTree tree;
  TreeItem group = 0;
  TreeItem items[3] = {};
  TreeItem entries[2] = {};
};

}  // namespace

TEST_F(SelectionTreeTest, TickingAGroupTicksEverythingBelowIt) {
  SetItemCheck(tree, group, 1);
  for (TreeItem node : {group, items[0], items[1], items[2], entries[0], entries[1]})
    EXPECT_EQ(Index(node), kCheckTicked);
  EXPECT_TRUE(IsItemChecked(tree, entries[1]));

  SetItemCheck(tree, items[1], 0);
  EXPECT_EQ(Index(items[1]), kCheckUnticked);
  EXPECT_EQ(Index(group), kCheckPartial);
  EXPECT_TRUE(IsItemChecked(tree, group));  // partly ticked counts as ticked for the workflow

  SetItemCheck(tree, items[1], 1);  // the last unticked item: the group is whole again
  EXPECT_EQ(Index(group), kCheckTicked);
}

TEST_F(SelectionTreeTest, UntickingAnEntryMarksItsItemAndGroupPartlyTicked) {
  SetItemCheck(tree, group, 1);
  ClickCheckBox(tree, entries[0]);
  EXPECT_EQ(Index(entries[0]), kCheckUnticked);
  EXPECT_EQ(Index(items[0]), kCheckPartial);
  EXPECT_EQ(Index(group), kCheckPartial);
  EXPECT_FALSE(IsItemChecked(tree, entries[0]));

  ClickCheckBox(tree, items[0]);  // a partly ticked node becomes ticked with its entries
  EXPECT_EQ(Index(items[0]), kCheckTicked);
  EXPECT_EQ(Index(entries[0]), kCheckTicked);
  EXPECT_EQ(Index(group), kCheckTicked);

  ClickCheckBox(tree, group);
  for (TreeItem node : {group, items[0], items[2], entries[1]}) EXPECT_EQ(Index(node), kCheckUnticked);
}

TEST_F(SelectionTreeTest, StoredStateUnderATickedParentLeavesTheParentAlone) {
  SetItemCheck(tree, group, 1);
  tree.SetCheckIndex(entries[0], kCheckUnticked);  // out of step, as stored states can be
  SetItemCheck(tree, items[0], 1);
  EXPECT_EQ(Index(items[0]), kCheckTicked);
  EXPECT_EQ(Index(entries[0]), kCheckUnticked);  // no propagation either way
  EXPECT_EQ(Index(group), kCheckTicked);
}

TEST_F(SelectionTreeTest, NodesWithoutACheckBoxAreLeftOutOfTheRules) {
  tree.SetCheckIndex(items[1], kCheckNone);
  tree.SetCheckIndex(items[2], kCheckNone);
  SetItemCheck(tree, items[0], 1);
  EXPECT_EQ(Index(group), kCheckTicked);  // the only sibling with a box agrees
  SetItemCheck(tree, group, 0);
  EXPECT_EQ(Index(items[1]), kCheckNone);  // a later sibling without a box keeps none
  EXPECT_EQ(Index(items[0]), kCheckUnticked);

  tree.SetCheckIndex(items[0], kCheckNone);  // the first child always takes the state
  SetChildrenState(tree, group, kCheckTicked);
  EXPECT_EQ(Index(items[0]), kCheckTicked);
  EXPECT_EQ(Index(items[1]), kCheckNone);
  EXPECT_EQ(Index(entries[0]), kCheckTicked);  // children are processed whatever their parent's index
}
