/*
 * Checks that icons really draw: each kind's picture, the application icon, every tree item and
 * folder type, and the pictures shown by the main window's command bar and by the administration
 * tree. Painted pixels are counted at 24 by 24. Icons that must look different are compared pixel
 * by pixel at 16 by 16, and only clear steps in a colour channel or in alpha count. The window
 * tests build on GuiTest's temporary folder and environment.
 */
#include "admin/admin_window.h"
#include "dialogs/gui_kinds.h"
#include "gui/gui_fixture.h"
#include "shell/main_window.h"
#include "uibars/command_bar.h"
#include "widgets/icons.h"

#include <QImage>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <algorithm>
#include <cstdlib>
#include <string>

namespace ravelin::testing {
namespace {

// A null icon, or one whose file the SVG engine cannot draw, paints nothing.
int paintedPixels(const QIcon& icon) {
    // Counts pixels with any alpha at all; converting to ARGB32 lets qAlpha read real coverage
    // whatever format the pixmap came in.
    const QImage image = icon.pixmap(24, 24).toImage().convertToFormat(QImage::Format_ARGB32);
    int painted = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            painted += qAlpha(image.pixel(x, y)) > 0 ? 1 : 0;
        }
    }
    return painted;
}

// More than 20 of the 576 pixels in a 24-pixel square, so a few stray pixels do not count as a
// picture.
constexpr int kVisible = 20;

TEST(IconsTest, EveryKindHasAPictureThatDraws) {
    // Kinds still to come included: their add commands already show them.
    for (const GuiKindInfo& gui : standardGuiKinds()) {
        SCOPED_TRACE(std::string(gui.picture));
        EXPECT_GT(paintedPixels(icons::picture(gui.picture)), kVisible);
    }
    // Unknown and empty names both give a null icon rather than some placeholder.
    EXPECT_TRUE(icons::picture("NoSuchPicture").isNull());
    EXPECT_TRUE(icons::picture("").isNull());
}

TEST(IconsTest, TheApplicationIconDraws) {
    // The application icon must cover more than 80 pixels, four times the bar set for other
    // pictures.
    EXPECT_GT(paintedPixels(icons::picture("Ravelin")), 4 * kVisible);
}

TEST(IconsTest, TheDiamondFillsTheMiddleAndLeavesTheCornersClear) {
    // Checked at a small and a large size, so the shape must hold whatever the scaling.
    for (const int side : {16, 80}) {
        SCOPED_TRACE(side);
        const QImage image = icons::picture(icons::kDiamond)
                                 .pixmap(side, side)
                                 .toImage()
                                 .convertToFormat(QImage::Format_ARGB32);
        ASSERT_EQ(image.width(), side);
        EXPECT_EQ(QColor(image.pixel(side / 2, side / 2)), QColor(255, 255, 0));
        for (const QPoint corner :
             {QPoint(0, 0), QPoint(side - 1, 0), QPoint(0, side - 1), QPoint(side - 1, side - 1)}) {
            EXPECT_EQ(qAlpha(image.pixel(corner)), 0);
        }
    }
}

TEST(IconsTest, EveryTreeItemAndFolderTypeHasAPictureThatDraws) {
    // Walks every enumerator value from Root to DemoJob inclusive, each combined with all three
    // folder types.
    for (int type = static_cast<int>(TreeItemType::Root);
         type <= static_cast<int>(TreeItemType::DemoJob); ++type) {
        for (const FolderType folder :
             {FolderType::Explicit, FolderType::Demo, FolderType::MyJobs}) {
            SCOPED_TRACE(type);
            SCOPED_TRACE(static_cast<int>(folder));
            EXPECT_GT(paintedPixels(icons::treeItem(static_cast<TreeItemType>(type), folder)),
                      kVisible);
        }
    }
}

// Pixels of two icons drawn at the tree's smallest size that a glance tells apart: a clear step in
// colour or in cover.
int differentPixels(const QIcon& a, const QIcon& b) {
    constexpr int kSide = 16;
    constexpr int kClearStep = 96;
    const QImage one = a.pixmap(kSide, kSide).toImage().convertToFormat(QImage::Format_ARGB32);
    const QImage two = b.pixmap(kSide, kSide).toImage().convertToFormat(QImage::Format_ARGB32);
    int different = 0;
    for (int y = 0; y < kSide; ++y) {
        for (int x = 0; x < kSide; ++x) {
            const QRgb p = one.pixel(x, y);
            const QRgb q = two.pixel(x, y);
            // The largest of the four channel differences decides. With kClearStep at 96, pure
            // yellow against transparent differs by 255 in alpha and counts, while a shade shifted
            // by 40 does not.
            const int step =
                std::max({std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                          std::abs(qBlue(p) - qBlue(q)), std::abs(qAlpha(p) - qAlpha(q))});
            different += step >= kClearStep ? 1 : 0;
        }
    }
    return different;
}

TEST(IconsTest, FolderTypesAndDemoJobsAreToldApartAtAGlance) {
    const auto icon = [](TreeItemType type, FolderType folder = FolderType::Explicit) {
        return icons::treeItem(type, folder);
    };
    // A sixteenth of a 16-pixel icon: a badge or a figure, not a dot that changed its shape.
    constexpr int kAtAGlance = 16;
    EXPECT_GE(
        differentPixels(icon(TreeItemType::Folder), icon(TreeItemType::Folder, FolderType::Demo)),
        kAtAGlance);
    EXPECT_GE(
        differentPixels(icon(TreeItemType::Folder), icon(TreeItemType::Folder, FolderType::MyJobs)),
        kAtAGlance);
    // A demo job is compared with an ordinary job, both taking the default explicit folder type.
    EXPECT_GE(differentPixels(icon(TreeItemType::Job), icon(TreeItemType::DemoJob)), kAtAGlance);
}

using IconsWindowTest = GuiTest;

TEST_F(IconsWindowTest, ToolBarButtonsShowPicturesAndKeepTheirTips) {
    MainWindow window(*env);
    const auto* bar = window.findChild<uibars::CommandBar*>();
    ASSERT_NE(bar, nullptr);
    // With icon-only buttons the tooltip is the text a user can still read, so it must not be
    // empty.
    EXPECT_EQ(bar->toolButtonStyle(), Qt::ToolButtonIconOnly);
    for (const int id : bar->commands()) {
        SCOPED_TRACE(id);
        const QAction* action = bar->commandAction(id);
        EXPECT_GT(paintedPixels(action->icon()), kVisible);
        EXPECT_FALSE(action->toolTip().isEmpty());
    }
}

TEST_F(IconsWindowTest, EveryItemOfTheAdministrationTreeShowsItsTypesPicture) {
    // Together with the administration file, this builds a tree of root, server farm, server, file
    // farm and two folders, with alpha in the jobs folder.
    folder.write("jobs/alpha.atp", "<?xml version=\"1.0\"?><TASKPOOL Name=\"alpha\"/>");
    const auto admin = folder.write(
        "admin.eax", "<?xml version=\"1.0\"?><AUTOMATION><SERVERFARM><SERVER Name=\"srv\"/>"
                     "</SERVERFARM><FILEFARM><FOLDER Path=\"jobs\" FolderType=\"explicit\"/>"
                     "<FOLDER Path=\"mine\" FolderType=\"myjobs\"/></FILEFARM></AUTOMATION>");
    AdminWindow window(*env);
    ASSERT_TRUE(window.loadFile(admin));
    int items = 0;
    for (QTreeWidgetItemIterator it(window.tree()); *it; ++it, ++items) {
        SCOPED_TRACE((*it)->text(0).toStdString());
        EXPECT_GT(paintedPixels((*it)->icon(0)), kVisible);
    }
    EXPECT_GE(items, 7); // root, both farms, the server, two folders, alpha

    // Icons of the file farm's two folders: under the root, child 1 is the file farm, and its
    // children 0 and 1 are the explicit jobs folder and the mine folder of type myjobs.
    const auto folderImage = [&](int index) {
        return window.tree()
            ->topLevelItem(0)
            ->child(1)
            ->child(index)
            ->icon(0)
            .pixmap(24, 24)
            .toImage();
    };
    EXPECT_NE(folderImage(0), folderImage(1)); // a "My Jobs" folder looks like one
}

} // namespace
} // namespace ravelin::testing
