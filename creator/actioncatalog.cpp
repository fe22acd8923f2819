/*
 * Describes the designer's navigation groups and action buttons as data. The constructor fills
 * three maps once: groups keyed 1 to 6, actions keyed in the order of their list, and each group's
 * variants as ordered id lists. The caller sets the current group, then actionsOf resolves one of
 * its variants through action into pointers to the stored actions, renumbered from 1.
 */
#include "creator/actioncatalog.h"

ActionCatalog::ActionCatalog()
{
    const QStringList groupTexts{QStringLiteral("画布设置"), QStringLiteral("模型导入"),
                                 QStringLiteral("模型编辑"), QStringLiteral("文字编辑"),
                                 QStringLiteral("添加功能"), QStringLiteral("页面布局")};
    // Group keys and ids agree: key 1 gets id "001" and the icons ":/res/list/001.png" and
    // ":/res/list/s001.png". Only key 5 is flagged.
    for (int key = 1; key <= groupTexts.size(); ++key) {
        const QString id = QString::asprintf("%03d", key);
        m_groups.insert(key, {id, QStringLiteral(":/res/list/%1.png").arg(id),
                              QStringLiteral(":/res/list/s%1.png").arg(id), groupTexts.at(key - 1),
                              key == PageFunctionsGroup ? 1 : 0});
    }

    // Id and text; "017" was never an action.
    const QList<QPair<QString, QString>> actionTexts{
        {"001", QStringLiteral("画布大小")}, {"002", QStringLiteral("背景色")},
        {"003", QStringLiteral("背景图")},   {"004", QStringLiteral("放大(W)")},
        {"005", QStringLiteral("缩小(S)")},  {"006", QStringLiteral("Y轴旋转")},
        {"007", QStringLiteral("X轴旋转")},  {"008", QStringLiteral("动画效果")},
        {"009", QStringLiteral("配置音频")}, {"010", QStringLiteral("控制按钮")},
        {"011", QStringLiteral("添加文字")}, {"012", QStringLiteral("字体设置")},
        {"013", QStringLiteral("文字颜色")}, {"014", QStringLiteral("替换模型")},
        {"015", QStringLiteral("主题图片")}, {"016", QStringLiteral("主题视频")},
        {"018", QStringLiteral("左对齐")},   {"019", QStringLiteral("右对齐")},
        {"020", QStringLiteral("上对齐")},   {"021", QStringLiteral("下对齐")},
        {"022", QStringLiteral("水平居中")}, {"023", QStringLiteral("垂直居中")},
        {"024", QStringLiteral("等大小")},   {"025", QStringLiteral("等间距")}};
    // Action keys run on past the gap in ids, so from "018" on key and id differ by one (key 17
    // holds "018"); lookups therefore go by id.
    int key = 1;
    for (const auto &entry : actionTexts) {
        m_actions.insert(key++,
                         {entry.first, 0, QStringLiteral(":/res/action/icon-%1").arg(entry.first),
                          entry.second, nullptr});
    }

    m_groupLists.insert(1, {{"001", "002", "003"}});
    m_groupLists.insert(2, {{"014"}});
    m_groupLists.insert(3, {{"004", "005", "006", "007", "008", "009", "010", "012", "013"}});
    m_groupLists.insert(4, {{"011", "012", "013"}});
    // The two variants differ only in their sixth id, "015" against "016".
    m_groupLists.insert(PageFunctionsGroup,
                        {{"011", "012", "013", "002", "003", "015", "009", "010"},
                         {"011", "012", "013", "002", "003", "016", "009", "010"}});
    m_groupLists.insert(6, {{"018", "019", "020", "021", "022", "023", "024", "025"}});
}

QMap<int, CatalogAction *> ActionCatalog::actionsOf(int variant)
{
    QMap<int, CatalogAction *> result;
    // With no current group (-1) or an unknown one, value gives an empty list, so every variant is
    // out of range and the result is empty.
    const QList<QStringList> lists = m_groupLists.value(m_currentGroup);
    if (variant < 0 || variant >= lists.size())
        return result;
    int key = 1;
    // Ids without an action are skipped without using up a key, so the keys stay 1, 2, ... without
    // gaps.
    for (const QString &id : lists.at(variant))
        if (CatalogAction *entry = action(id))
            result.insert(key++, entry);
    return result;
}

CatalogAction *ActionCatalog::action(const QString &id)
{
    // A linear scan by id, since the map is keyed by position; the pointer refers to the map's own
    // value.
    for (auto it = m_actions.begin(); it != m_actions.end(); ++it)
        if (it->id == id)
            return &it.value();
    return nullptr;
}

bool ActionCatalog::autoRepeats(const QString &id)
{
    return id == QLatin1String("004") || id == QLatin1String("005") || id == QLatin1String("006") ||
           id == QLatin1String("007");
}
