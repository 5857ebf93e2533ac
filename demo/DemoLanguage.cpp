/*
 * Builds small XML documents holding the forms' interface texts in three languages from one
 * constant table, and writes them to disk. WriteDemoLanguageFiles collects the form classes from
 * the table, then asks DemoLanguageFile for one document per language and class and stores it
 * under the class's name. DemoLanguageFile walks the whole table on each call, picks the
 * language's column with In and passes the text through Escaped. Both rely on the order of the
 * table: the rows of a class stand together, and so do the rows of an element within it. No state
 * is kept between calls, so equal arguments give equal documents.
 */
#include "DemoLanguage.h"

#include <string_view>

#include "kelm44/Exception.h"
#include "platform/rtl/Files.h"

namespace kelm44 {

namespace {

// One attribute of one element: the element is a component (its attributes
// set properties), a message key (attribute Msg), or empty for the form.
struct Text {
    // Class becomes the root element and the file name, Element a child element and Attribute the
    // attribute's name. These three are written without escaping, so they must be valid XML names;
    // only the texts may hold any character. Rows are filled by position: with Chs and Cht swapped
    // here the table would still compile, but the two Chinese texts would change places. The
    // members are views of string literals, so the table owns no memory and views taken from it
    // stay valid for the whole run.
    std::string_view Class, Element, Attribute, Chs, Cht, Eng;
};

// Add a row next to the others of its class and element. A row for btnOpen placed further down in
// TfrmBaseGene would start a second btnOpen element instead of extending the first, and the same
// attribute twice in one element is not well-formed XML. Write the ampersand of a shortcut key
// plainly, as in "&Save", because Escaped converts it later. Blanks at either end of a text are
// kept as they stand. An empty text is a value too: the English lblDay1 yields an empty Caption
// attribute, not a missing one. The texts must reach the program as UTF-8, the encoding the
// documents declare.
constexpr Text Texts[] = {
    {"TfrmBaseGene", "lblCondition", "Caption", " 条件方案", " 條件方案", " Schemes"},
    {"TfrmBaseGene", "btnInsert", "Caption", "保存(&S)", "保存(&S)", "&Save"},
    {"TfrmBaseGene", "btnInsert", "Hint", "保存", "保存", "Save"},
    {"TfrmBaseGene", "btnOpen", "Caption", "开启(&O)", "開啟(&O)", "&Open"},
    {"TfrmBaseGene", "btnOpen", "Hint", "开启", "開啟", "Open"},
    {"TfrmBaseGene", "btnDelete", "Caption", "删除(&D)", "刪除(&D)", "&Delete"},
    {"TfrmBaseGene", "btnDelete", "Hint", "删除", "刪除", "Delete"},
    {"TfrmBaseGene", "pgOption", "Hint", "请输入选项条件", "請輸入選項條件",
     "Enter the conditions"},
    {"TfrmBaseGene", "tsOption1", "Caption", "基本选项", "基本選項", "Basic options"},
    {"TfrmBaseGene", "tsOption2", "Caption", "系统选项", "系統選項", "System options"},
    {"TfrmBaseGene", "lblToday", "Caption", "制表日期", "製表日期", "Print date"},
    {"TfrmBaseGene", "edPrintDate", "Hint", "[F2]日期快手", "[F2]日期快手", "[F2] Date picker"},
    {"TfrmBaseGene", "btnPrintDate", "Hint", "日期快手", "日期快手", "Date picker"},
    {"TfrmBaseGene", "btnOk", "Caption", "确定", "確定", "OK"},
    {"TfrmBaseGene", "btnOk", "Hint", "确定", "確定", "OK"},
    {"TfrmBaseGene", "btnCancel", "Caption", "取消", "取消", "Cancel"},
    {"TfrmBaseGene", "btnCancel", "Hint", "取消", "取消", "Cancel"},
    {"TfrmBaseGene", "N2", "Caption", "开启(&O)", "開啟(&O)", "&Open"},
    {"TfrmBaseGene", "N3", "Caption", "删除(&D)", "刪除(&D)", "&Delete"},
    {"TfrmBaseGene", "N7", "Caption", "大型图标(&G)", "大型圖示(&G)", "Lar&ge icons"},
    {"TfrmBaseGene", "N8", "Caption", "小型图标(&M)", "小型圖示(&M)", "S&mall icons"},
    {"TfrmBaseGene", "N9", "Caption", "清单(&L)", "清單(&L)", "&List"},
    {"TfrmBaseGene", "N10", "Caption", "详细信息(&D)", "詳細資料(&D)", "&Details"},
    {"TfrmBaseGene", "sExeVer", "Msg", "[您现在运行的是Exe版本!]", "[您現在執行的是Exe版本!]",
     "[You are running the program version!]"},
    {"TfrmBaseGene", "sOption", "Msg", "选择条件文字", "選擇條件文字", "Condition texts"},
    {"TfrmBaseGene", "sOptionInf", "Msg", "选择条件信息", "選擇條件資訊", "Condition values"},
    {"TfrmBaseGene", "sEnvSetting", "Msg", "环境设置", "環境設定", "Environment"},
    {"TfrmBaseGene", "sDeleteProj", "Msg", "确实要删除此方案吗？", "確實要刪除此方案嗎？",
     "Delete this scheme? "},
    {"TfrmBaseGene", "sProjectName", "Msg", "方案名称", "方案名稱", "Scheme"},
    {"TfrmBaseGene", "sCreateTime", "Msg", "创建时间", "建立時間", "Created"},
    {"TfrmBaseGene", "sFailedRename", "Msg", "更改方案名失败!", "更改方案名失敗!",
     "The scheme could not be renamed."},
    {"TfrmBaseGene", "sDatePramError", "Msg", "判断日期的函数第一个参数错误, 只能传下列三种物件:",
     "判斷日期的函數第一個參數錯誤, 只能傳下列三種物件:",
     "The date check was given the wrong kind of control; it takes only these three:"},
    {"TfrmBaseOpt", "grpGenTime", "Caption", "生成时间", "產生時間", "Run time"},
    {"TfrmBaseOpt", "rdoRealTime", "Caption", "实时生成信息", "即時產生資訊", "Run at once"},
    {"TfrmBaseOpt", "rdoRealTime", "Hint", "信息需要立即生成", "資訊需要立即產生",
     "The job runs at once"},
    {"TfrmBaseOpt", "rdoQueue", "Caption", "放入工作队列", "放入工作佇列", "Work queue"},
    {"TfrmBaseOpt", "rdoQueue", "Hint", "排入工作队列等候运行", "排入工作佇列等候執行",
     "The job waits in the work queue"},
    {"TfrmBaseOpt", "rdoExceptTime", "Caption", "在下列时间生成信息", "在下列時間產生資訊",
     "Run at this time"},
    {"TfrmBaseOpt", "rdoExceptTime", "Hint", "按设置时间生成报表", "按設定時間產生報表",
     "The job runs at the time set"},
    {"TfrmBaseOpt", "chkNotify", "Caption", "完成后通知", "完成後通知", "Notify"},
    {"TfrmBaseOpt", "btnNotify", "Hint", "选择需要通知的用户", "選擇需要通知的使用者",
     "Choose who is notified"},
    {"TfrmBaseOpt", "lblHour", "Caption", "时", "時", "h"},
    {"TfrmBaseOpt", "lblMin", "Caption", "分", "分", "m"},
    {"TfrmBaseOpt", "lblSec", "Caption", "秒", "秒", "s"},
    {"TfrmBaseOpt", "edDate", "Hint", "[F2]日期快手", "[F2]日期快手", "[F2] Date picker"},
    {"TfrmBaseOpt", "btnDate", "Hint", "日期快手", "日期快手", "Date picker"},
    {"TfrmBaseOpt", "edHour", "Hint", "时间: 时", "時間: 時", "Time: hour"},
    {"TfrmBaseOpt", "edMin", "Hint", "时间: 分", "時間: 分", "Time: minute"},
    {"TfrmBaseOpt", "edSec", "Hint", "时间: 秒", "時間: 秒", "Time: second"},
    {"TfrmBaseOpt", "grpAlarm", "Caption", "通知方式", "通知方式", "Notify by"},
    {"TfrmBaseOpt", "chkAlarm", "Caption", "显示讯息", "顯示訊息", "Message"},
    {"TfrmBaseOpt", "tsPeriodOption", "Caption", "周期性设置", "週期性設定", "Periodic schedule"},
    {"TfrmBaseOpt", "lblRunTime", "Caption", "运行时间", "執行時間", "Run at"},
    {"TfrmBaseOpt", "lblPeriodHour", "Caption", "时", "時", "h"},
    {"TfrmBaseOpt", "lblPeriodMin", "Caption", "分", "分", "m"},
    {"TfrmBaseOpt", "gbCycleStyle", "Caption", "循环模式", "循環模式", "Repeat"},
    {"TfrmBaseOpt", "rdoEveryday", "Caption", "每天", "每天", "Daily"},
    {"TfrmBaseOpt", "rdoEveryWeek", "Caption", "每周", "每週", "Weekly"},
    {"TfrmBaseOpt", "rdoEveryMonth", "Caption", "每月", "每月", "Monthly"},
    {"TfrmBaseOpt", "rbEveryHour", "Caption", "每小时", "每小時", "Hourly"},
    {"TfrmBaseOpt", "lblRunPreview", "Caption", "后五次运行", "後五次執行", "Next five runs"},
    {"TfrmBaseOpt", "cboDayofWeek", "Items_0", "星期日", "星期日", "Sun"},
    {"TfrmBaseOpt", "cboDayofWeek", "Items_1", "星期一", "星期一", "Mon"},
    {"TfrmBaseOpt", "cboDayofWeek", "Items_2", "星期二", "星期二", "Tue"},
    {"TfrmBaseOpt", "cboDayofWeek", "Items_3", "星期三", "星期三", "Wed"},
    {"TfrmBaseOpt", "cboDayofWeek", "Items_4", "星期四", "星期四", "Thu"},
    {"TfrmBaseOpt", "cboDayofWeek", "Items_5", "星期五", "星期五", "Fri"},
    {"TfrmBaseOpt", "cboDayofWeek", "Items_6", "星期六", "星期六", "Sat"},
    {"TfrmBaseOpt", "cbo2Month_M2", "Items_0", "星期日", "星期日", "Sun"},
    {"TfrmBaseOpt", "cbo2Month_M2", "Items_1", "星期一", "星期一", "Mon"},
    {"TfrmBaseOpt", "cbo2Month_M2", "Items_2", "星期二", "星期二", "Tue"},
    {"TfrmBaseOpt", "cbo2Month_M2", "Items_3", "星期三", "星期三", "Wed"},
    {"TfrmBaseOpt", "cbo2Month_M2", "Items_4", "星期四", "星期四", "Thu"},
    {"TfrmBaseOpt", "cbo2Month_M2", "Items_5", "星期五", "星期五", "Fri"},
    {"TfrmBaseOpt", "cbo2Month_M2", "Items_6", "星期六", "星期六", "Sat"},
    {"TfrmBaseOpt", "cbo1Month_M2", "Items_0", "第 1 个", "第 1 個", "1st"},
    {"TfrmBaseOpt", "cbo1Month_M2", "Items_1", "第 2 个", "第 2 個", "2nd"},
    {"TfrmBaseOpt", "cbo1Month_M2", "Items_2", "第 3 个", "第 3 個", "3rd"},
    {"TfrmBaseOpt", "cbo1Month_M2", "Items_3", "第 4 个", "第 4 個", "4th"},
    {"TfrmBaseOpt", "cbo1Month_M2", "Items_4", "最后", "最後", "last"},
    {"TfrmBaseOpt", "cboDay_B1", "Items_0", "周", "週", "wk"},
    {"TfrmBaseOpt", "cboDay_B1", "Items_1", "月", "月", "mo"},
    {"TfrmBaseOpt", "cboDay_E1", "Items_0", "周", "週", "wk"},
    {"TfrmBaseOpt", "cboDay_E1", "Items_1", "月", "月", "mo"},
    {"TfrmBaseOpt", "cboDay1", "Items_0", "周", "週", "wk"},
    {"TfrmBaseOpt", "cboDay1", "Items_1", "月", "月", "mo"},
    {"TfrmBaseOpt", "cboDay_B2", "Items_0", "加/减", "加/減", "+/-"},
    {"TfrmBaseOpt", "cboDay_B2", "Items_1", "第一天", "第一天", "first"},
    {"TfrmBaseOpt", "cboDay_B2", "Items_2", "最后一天", "最後一天", "last"},
    {"TfrmBaseOpt", "cboDay_E2", "Items_0", "加/减", "加/減", "+/-"},
    {"TfrmBaseOpt", "cboDay_E2", "Items_1", "第一天", "第一天", "first"},
    {"TfrmBaseOpt", "cboDay_E2", "Items_2", "最后一天", "最後一天", "last"},
    {"TfrmBaseOpt", "cboDay2", "Items_0", "加/减", "加/減", "+/-"},
    {"TfrmBaseOpt", "cboDay2", "Items_1", "第一天", "第一天", "first"},
    {"TfrmBaseOpt", "cboDay2", "Items_2", "最后一天", "最後一天", "last"},
    {"TfrmBaseOpt", "lblDay1", "Caption", "每", "每", ""},
    {"TfrmBaseOpt", "lblDay2", "Caption", "天", "天", "days"},
    {"TfrmBaseOpt", "lblWeek1", "Caption", " 重复于每", " 重複於每", " Every"},
    {"TfrmBaseOpt", "lblWeek2", "Caption", "周的", "週的", "weeks on"},
    {"TfrmBaseOpt", "rdomonth_1", "Caption", "每", "每", "Every"},
    {"TfrmBaseOpt", "lblMonth1", "Caption", "个月的", "個月的", "months, day"},
    {"TfrmBaseOpt", "lblMonth2", "Caption", "日", "日", ""},
    {"TfrmBaseOpt", "rdomonth_2", "Caption", "每", "每", "Every"},
    {"TfrmBaseOpt", "lblMonth3", "Caption", "个月的", "個月的", "months, the"},
    {"TfrmBaseOpt", "lblEveryHour", "Caption", "每隔", "每隔", "Every"},
    {"TfrmBaseOpt", "lblEveryHour2", "Caption", "小时处理一次数据", "小時處理一次資料", "hours"},
    {"TfrmBaseOpt", "gbCycleRang", "Caption", "循环范围", "循環範圍", "Range"},
    {"TfrmBaseOpt", "lblStartDate", "Caption", "开始日期", "開始日期", "Start"},
    {"TfrmBaseOpt", "rbCycleRang_1", "Caption", "没有退出日期", "沒有結束日期", "No end date"},
    {"TfrmBaseOpt", "rbCycleRang_2", "Caption", "在反复", "在重複", "After"},
    {"TfrmBaseOpt", "lblCycleRang_2", "Caption", "次后退出", "次後結束", "runs"},
    {"TfrmBaseOpt", "rbCycleRang_3", "Caption", "退出日期", "結束日期", "End on"},
    {"TfrmBaseOpt", "gbDynamicFields", "Caption", "变动字段", "變動欄位", "Moving dates"},
    {"TfrmBaseOpt", "lblDynCondition", "Caption", "   条件:", "   條件:", "Field:"},
    {"TfrmBaseOpt", "spChangeDate_B", "Caption", "变动起始日期", "變動起始日期", "Move start"},
    {"TfrmBaseOpt", "lblspChangeDate_B", "Caption", "=预定运行日", "=預定執行日", "= run day"},
    {"TfrmBaseOpt", "lblDaysspChangeDate_B", "Caption", "天", "天", "days"},
    {"TfrmBaseOpt", "spChangeDate_E", "Caption", "变动截止日期", "變動截止日期", "Move end"},
    {"TfrmBaseOpt", "lblspChangeDate_E", "Caption", "=预定运行日", "=預定執行日", "= run day"},
    {"TfrmBaseOpt", "lblDaysspChangeDate_E", "Caption", "天", "天", "days"},
    {"TfrmBaseOpt", "edChangeDate", "Caption", "变动日期", "變動日期", "Move date"},
    {"TfrmBaseOpt", "lbledChangeDate", "Caption", "=预定运行日", "=預定執行日", "= run day"},
    {"TfrmBaseOpt", "lblDaysedChangeDate", "Caption", "天", "天", "days"},
    {"TfrmBaseOpt", "btnPeriod", "Caption", "周期性", "週期性", "Periodic"},
    {"TfrmBaseOpt", "btnPeriod", "Hint", "周期性工作设置", "週期性工作設定",
     "Periodic job settings"},
    {"TfrmBaseOpt", "miOKExit", "Caption", "处理后直接退出作业(&C)", "處理後直接退出作業(&C)",
     "&Close after processing"},
    {"TfrmBaseOpt", "miOKNoExit", "Caption", "处理后并不退出作业(&B)", "處理後並不退出作業(&B)",
     "Stay open after processing (&B)"},
    {"TfrmBaseBatch", "lblToday", "Caption", "作业日期", "作業日期", "Job date"},
    {"TfrmBaseBatch", "grpGenTime", "Caption", "运行方式", "執行方式", "Run mode"},
    {"TfrmBaseBatch", "chkLog", "Caption", "生成Log文档", "產生Log文件", "Write a log"},
    {"TfrmBaseBatch", "btnOk", "Caption", "后台处理", "背景處理", "Queue"},
    {"TfrmBaseBatch", "btnQuery", "Caption", "直接处理", "直接處理", "Run now"},
    {"TfrmBaseBatch", "sReason", "Msg",
     "有问题! 原因: ", "有問題! 原因: ", "There is a problem. Reason: "},
    {"TfrmBaseBatch", "sOver", "Msg", "处理完毕! ", "處理完畢! ", "Done. "},
    {"TfrmBaseBatch", "sNotRun", "Msg", "作业未能在本机运行, 原因已记入警示日志。",
     "作業未能在本機執行, 原因已記入警示日誌。",
     "The job could not run on this computer; the reason is in the alert log."},
    {"TfrmKelm44", "sp01", "Caption", "选择采购单号", "選擇採購單號", "Purchase order numbers"},
    {"TfrmKelm44", "sp01", "HintWord", "区间选择", "區間選擇", "Range"},
    {"TfrmKelm44", "sp01", "BeginWords_0", "起", "起", "From"},
    {"TfrmKelm44", "sp01", "BeginWords_1", "起", "起", "From"},
    {"TfrmKelm44", "sp01", "FinalWords_0", "止", "止", "To"},
    {"TfrmKelm44", "sp01", "FinalWords_1", "止", "止", "To"},
    {"TfrmKelm44", "sp01", "ChildHints_0", "用户自定输入方式", "使用者自訂輸入方式",
     "Range or list"},
    {"TfrmKelm44", "sp01", "ChildHints_1", "[F2]采购单号信息查询", "[F2]採購單號資訊查詢",
     "[F2] Look up orders"},
    {"TfrmKelm44", "sp01", "ChildHints_2", "采购单号信息查询", "採購單號資訊查詢",
     "Look up orders"},
    {"TfrmKelm44", "sp01", "ChildHints_3", "[F2]采购单号信息查询", "[F2]採購單號資訊查詢",
     "[F2] Look up orders"},
    {"TfrmKelm44", "sp01", "ChildHints_4", "采购单号信息查询", "採購單號資訊查詢",
     "Look up orders"},
    {"TfrmKelm44", "sp01", "ChildHints_5", "[F2]采购单号信息查询", "[F2]採購單號資訊查詢",
     "[F2] Look up orders"},
    {"TfrmKelm44", "sp01", "ChildHints_6", "采购单号信息查询", "採購單號資訊查詢",
     "Look up orders"},
    {"TfrmKelm44", "sp01", "ChildHints_7", "多选-删除一笔信息", "多選-刪除一筆資訊",
     "Delete the selected rows"},
    {"TfrmKelm44", "sp01", "ChildHints_8", "多选-删除己选信息", "多選-刪除已選資訊",
     "Clear the list"},
    {"TfrmKelm44", "sp02", "Caption", "选采购日期", "選採購日期", "Purchase dates"},
    {"TfrmKelm44", "sp02", "HintWord", "区间选择", "區間選擇", "Range"},
    {"TfrmKelm44", "sp02", "BeginWords_0", "起", "起", "From"},
    {"TfrmKelm44", "sp02", "BeginWords_1", "起", "起", "From"},
    {"TfrmKelm44", "sp02", "FinalWords_0", "止", "止", "To"},
    {"TfrmKelm44", "sp02", "FinalWords_1", "止", "止", "To"},
    {"TfrmKelm44", "sp02", "ChildHints_0", "用户自定输入方式", "使用者自訂輸入方式",
     "Range or list"},
    {"TfrmKelm44", "sp02", "ChildHints_1", "[F2]日期快手", "[F2]日期快手", "[F2] Date picker"},
    {"TfrmKelm44", "sp02", "ChildHints_2", "日期快手", "日期快手", "Date picker"},
    {"TfrmKelm44", "sp02", "ChildHints_3", "[F2]日期快手", "[F2]日期快手", "[F2] Date picker"},
    {"TfrmKelm44", "sp02", "ChildHints_4", "日期快手", "日期快手", "Date picker"},
    {"TfrmKelm44", "sp02", "ChildHints_5", "多选-己选择的信息", "多選-已選擇的資訊",
     "Chosen values"},
    {"TfrmKelm44", "sp02", "ChildHints_6", "多选-信息开窗", "多選-資訊開窗", "Look up values"},
    {"TfrmKelm44", "sp02", "ChildHints_7", "多选-删除一笔信息", "多選-刪除一筆資訊",
     "Delete the selected rows"},
    {"TfrmKelm44", "sp02", "ChildHints_8", "多选-删除己选信息", "多選-刪除已選資訊",
     "Clear the list"},
    {"TfrmGeneCondition", "sEmptyProjName", "Msg", "方案名不可空白!", "方案名不可空白!",
     "The scheme name must not be empty."},
    {"TfrmGeneCondition", "sReplaceProj", "Msg", "此方案名已存在！是否将原来的方案替换为此方案?",
     "此方案名已存在！是否將原來的方案替換為此方案?",
     "A scheme of this name exists. Replace it with this one?"},
    {"TfrmGeneCondition", "lblCondition", "Caption", "         方案名", "         方案名",
     "Scheme name"},
    {"TfrmGeneCondition", "btnOk", "Caption", "确定", "確定", "OK"},
    {"TfrmGeneCondition", "btnCancel", "Caption", "取消", "取消", "Cancel"},
    {"TfrmGeneCondition", "gbDateFields", "Caption", "日期字段", "日期欄位", "Date fields"},
    {"TfrmGeneCondition", "lblDateCondition", "Caption", "      条件", "      條件", "Field"},
    {"TfrmGeneCondition", "spDate_B", "Caption", "起始日期", "起始日期", "Start"},
    {"TfrmGeneCondition", "lblBegin", "Caption", "        =预定运行日", "        =預定執行日",
     "= run day"},
    {"TfrmGeneCondition", "lblDaysBegin", "Caption", "天", "天", "d"},
    {"TfrmGeneCondition", "spDate_E", "Caption", "截止日期", "截止日期", "End"},
    {"TfrmGeneCondition", "lblEnd", "Caption", "        =预定运行日", "        =預定執行日",
     "= run day"},
    {"TfrmGeneCondition", "lblDaysEnd", "Caption", "天", "天", "d"},
    {"TfrmGeneCondition", "edSetDate", "Caption", "变动日期", "變動日期", "Move date"},
    {"TfrmGeneCondition", "lblSingle", "Caption", "=预定运行日", "=預定執行日", "= run day"},
    {"TfrmGeneCondition", "lblDaysSingle", "Caption", "天", "天", "d"},
    {"TfrmGeneCondition", "cboSetDay_B1", "Items_0", "周", "週", "wk"},
    {"TfrmGeneCondition", "cboSetDay_B1", "Items_1", "月", "月", "mo"},
    {"TfrmGeneCondition", "cboSetDay_E1", "Items_0", "周", "週", "wk"},
    {"TfrmGeneCondition", "cboSetDay_E1", "Items_1", "月", "月", "mo"},
    {"TfrmGeneCondition", "cboSetDay1", "Items_0", "周", "週", "wk"},
    {"TfrmGeneCondition", "cboSetDay1", "Items_1", "月", "月", "mo"},
    {"TfrmGeneCondition", "cboSetDay_B2", "Items_0", "加/减", "加/減", "+/-"},
    {"TfrmGeneCondition", "cboSetDay_B2", "Items_1", "第一天", "第一天", "first"},
    {"TfrmGeneCondition", "cboSetDay_B2", "Items_2", "最后一天", "最後一天", "last"},
    {"TfrmGeneCondition", "cboSetDay_E2", "Items_0", "加/减", "加/減", "+/-"},
    {"TfrmGeneCondition", "cboSetDay_E2", "Items_1", "第一天", "第一天", "first"},
    {"TfrmGeneCondition", "cboSetDay_E2", "Items_2", "最后一天", "最後一天", "last"},
    {"TfrmGeneCondition", "cboSetDay2", "Items_0", "加/减", "加/減", "+/-"},
    {"TfrmGeneCondition", "cboSetDay2", "Items_1", "第一天", "第一天", "first"},
    {"TfrmGeneCondition", "cboSetDay2", "Items_2", "最后一天", "最後一天", "last"},
    {"TfrmNotify", "", "Caption", "被通知人", "被通知人", "Recipients"},
    {"TfrmNotify", "BitBtn1", "Caption", "确定", "確定", "OK"},
    {"TfrmNotify", "BitBtn2", "Caption", "取消", "取消", "Cancel"},
    {"TfrmNotify", "Cells00", "Msg", "收件人", "收件人", "Recipient"},
    {"TfrmNotify", "Cells10", "Msg", "姓名", "姓名", "Name"},
    {"TfrmNotify", "Cells20", "Msg", "手机号码", "手機號碼", "Mobile"},
    {"TfrmNotify", "Cells30", "Msg", "邮箱地址", "郵箱地址", "E-mail"},
    {"TfrmNotify", "Cells40", "Msg", "类型", "類型", "Type"},
    {"TfrmNotify", "Cells50", "Msg", "消息", "訊息", "Msg"},
    {"TfrmNotify", "Cells60", "Msg", "短信", "簡訊", "SMS"},
    {"TfrmNotify", "Cells70", "Msg", "邮件", "郵件", "Mail"},
    {"TfrmPortalUser", "", "Caption", "Portal 用户信息查询", "Portal 使用者資訊查詢",
     "Portal users"},
    {"TfrmPortalUser", "BitBtn1", "Caption", "确定", "確定", "OK"},
    {"TfrmPortalUser", "BitBtn2", "Caption", "取消", "取消", "Cancel"},
    {"TfrmPortalUser", "Cells00", "Msg", "用户编号", "使用者編號", "User"},
    {"TfrmPortalUser", "Cells10", "Msg", "用户名称", "使用者名稱", "Name"},
};

// These names serve both as folder names and as the selector for In. A fourth name added only here
// would get a folder filled with the English texts, since In falls back to them; a new language
// also needs a column in Text and a case in In.
constexpr std::string_view Languages[] = {"CHS", "CHT", "ENG"};

// The comparison is exact and English is the fallback, so "CHT" gives the traditional Chinese text
// while "cht" or an unknown name gives the English one without an error. The result is a view into
// the table and needs no copy to stay valid.
std::string_view In(const Text& t, std::string_view language) {
    return language == "CHS" ? t.Chs : language == "CHT" ? t.Cht : t.Eng;
}

// Makes a text fit for an XML attribute value in double quotes. Each input character is looked at
// once and the output is never scanned again, so the ampersand of an inserted entity is not
// escaped a second time. The apostrophe can stay as it is because the values are never put in
// single quotes.
std::string Escaped(std::string_view s) {
    std::string out;
    for (char c : s) {
        switch (c) {
        // Needed for the shortcut captions above all: "&Save" becomes "&amp;Save", which an XML
        // parser turns back into "&Save". A bare ampersand would make the document malformed.
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        // A plain double quote would end the attribute value early.
        case '"':
            out += "&quot;";
            break;
        // The loop works on bytes, not on characters. That is enough for the Chinese texts,
        // because in UTF-8 the bytes of a multi-byte character all lie above the ASCII range and
        // cannot be mistaken for one of the four cases; they pass through in order.
        default:
            out += c;
        }
    }
    return out;
}

} // namespace

// Gets the document in one pass over the table, skipping the rows of other classes. Attributes of
// the form itself are gathered in one string and the child elements in another, and the two are
// joined at the end. A child's tag is left unfinished while its rows last, so that each further
// row can simply append an attribute. For btnInsert in English this gives one element with Caption
// "&amp;Save" and Hint "Save".
std::string DemoLanguageFile(const std::string& language, const std::string& className) {
    // Kept apart because the root's start tag comes before all children in the document, while a
    // row for the form may stand anywhere among the rows of its class.
    std::string root, body;
    // Empty means that no child tag is unfinished. That works as a marker because rows with an
    // empty Element are handled before the comparison below and never get there.
    std::string_view open; // element being written
    for (const Text& t : Texts) {
        // The match is case-sensitive, and the loop goes on after the class's last row instead of
        // stopping.
        if (t.Class != className) continue;
        // The leading blank separates the attribute from the tag name or the attribute before it,
        // so pieces can be joined in any number without further care.
        std::string attr = " " + std::string(t.Attribute) + "=\"" + Escaped(In(t, language)) + "\"";
        // A form row, such as the Caption of TfrmNotify, leaves an unfinished child tag untouched,
        // because it only adds to the root's attributes.
        if (t.Element.empty()) {
            root += attr;
            continue;
        }
        // Only the element of the preceding child row is compared, which is why the rows of one
        // element must be neighbours.
        if (t.Element != open) {
            // The previous element can be closed only now, when a row with another name shows that
            // it gets no more attributes. Before the first element there is nothing to close.
            if (!open.empty()) body += "/>\n";
            body += "  <" + std::string(t.Element);
            open = t.Element;
        }
        body += attr;
    }
    // The loop closes an element only when the next one starts, so the last one is still
    // unfinished here. A class with form rows alone has none.
    if (!open.empty()) body += "/>\n";
    // Both parts are tested because a class may have nothing but form rows, which leave body
    // empty. For a class without rows the caller gets an empty string rather than a document with
    // an empty root.
    if (root.empty() && body.empty()) return {};
    // The root's attributes already begin with a blank, so they follow the class name directly.
    // With no form rows the start tag holds just the name.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<" + className + root + ">\n" + body +
           "</" + className + ">\n";
}

// Goes through the languages and, within each, the classes in table order, so the returned paths
// start with all CHS files, then CHT, then ENG: seven classes in three languages make 21 paths.
// The folder name is prepended as it is; "demo" without its delimiter would lead to
// "demoMultiLanguage/". The first failure ends the run with an exception, and files written before
// it stay on disk.
std::vector<std::string> WriteDemoLanguageFiles(const std::string& folder) {
    // The classes are taken from the table, so rows for a new form class are enough to get its
    // files. Each class is compared with the last one collected only; one whose rows were split up
    // would be listed, written and returned twice. The test for an empty list has to come first,
    // since back() on an empty vector is undefined.
    std::vector<std::string> classes;
    for (const Text& t : Texts)
        if (classes.empty() || classes.back() != t.Class) classes.emplace_back(t.Class);
    std::vector<std::string> files;
    for (std::string_view lang : Languages) {
        std::string dir = folder + "MultiLanguage/" + std::string(lang) + "/";
        // The folder has to exist before the first file is written into it, so this is done once
        // per language, ahead of the inner loop.
        if (!kv::ForceDirectories(dir)) throw kv::EInOutError("Cannot create folder " + dir, 0);
        for (const std::string& c : classes) {
            // The file name keeps the exact case of the class name, which matters on a
            // case-sensitive file system.
            std::string file = dir + c + ".Lng";
            // The document is never empty here, because each class in the list came from at least
            // one row of the table.
            if (!kv::WriteFileText(file, DemoLanguageFile(std::string(lang), c)))
                throw kv::EInOutError("Cannot write " + file, 0);
            // Reached only after a successful write, so the list names no file that failed.
            files.push_back(file);
        }
    }
    return files;
}

} // namespace kelm44
