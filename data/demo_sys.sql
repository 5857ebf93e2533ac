-- Demo rows of the system database TOVRENSYS.

INSERT INTO TMCMP (MP001, MP002, MP003, MP004, MP005, CREATOR, CREATE_DATE) VALUES
    ('DEMO01', '示范科技股份有限公司', '示範科技股份有限公司', 'Demo Technology Co., Ltd.', 'DEMO01', 'DS', '20250101090000000');

-- Every catalogue message the module and its framework use.
INSERT INTO TMMSG (MG001, MG002, MG003, MG004, MG005, MG006) VALUES
    ('E', '000005', '日期数据不正确，请重新输入！%s', '日期資料不正確，請重新輸入！%s',
     'The date is not valid. Please enter it again. %s',
     'a date field holds an invalid date; argument: further explanation (may be empty)'),
    ('E', '000006', '无法连接应用服务器，作业无法执行！', '無法連接應用伺服器，作業無法執行！',
     'The application server cannot be reached; the job cannot run.',
     'no application server could be obtained'),
    ('E', '000013', '作业提交失败！原因：%s', '作業提交失敗！原因：%s',
     'The job could not be submitted. Reason: %s',
     'the server refused a job; argument: the server''s error text'),
    ('E', '000030', '设置作业条件时发生错误！%s', '設定作業條件時發生錯誤！%s',
     'The job conditions could not be set. %s',
     'filling the job conditions failed; argument: explanation'),
    ('E', '000036', '此作业不属于当前程序，无法启动！', '此作業不屬於當前程式，無法啟動！',
     'This job does not belong to the current program and cannot start.',
     'the module code of the form differs from the program'),
    ('E', '000037', '必填字段不能空白，请输入！', '必填欄位不能空白，請輸入！',
     'A required field is empty. Please fill it in.',
     'a required field is empty'),
    ('E', '000038', '启动参数不完整，作业无法启动！', '啟動參數不完整，作業無法啟動！',
     'The start parameters are incomplete; the job cannot start.',
     'the host context lacks the host value'),
    ('E', '100082', '%s不能早于%s！', '%s不能早於%s！',
     '%s must not be earlier than %s.',
     'a periodic job ends before it starts; arguments: end caption, start caption'),
    ('I', '000003', '此作业没有任何条件或环境设置，无法处理！', '此作業沒有任何條件或環境設定，無法處理！',
     'The job has no conditions or environment settings and cannot be processed.',
     'the job has no condition or environment entries'),
    ('I', '000004', '作业已提交后台处理。%s', '作業已提交背景處理。%s',
     'The job has been submitted for background processing. %s',
     'a job was queued; argument: the server''s answer'),
    ('I', '000009', '预定运行的日期或时间无法识别。', '預定執行的日期或時間無法識別。',
     'The scheduled date or time cannot be read. ',
     'first part of the explanation of a bad scheduled time'),
    ('I', '000010', '请检查运行日期及时、分、秒的设置。', '請檢查執行日期及時、分、秒的設定。',
     'Please check the run date and the hour, minute and second.',
     'second part of the explanation of a bad scheduled time'),
    ('I', '000011', '请检查各选择条件的输入。', '請檢查各選擇條件的輸入。',
     'Please check the values entered for the conditions.',
     'explanation of a failed condition fill'),
    ('W', '000002', '%s的个数不正确：应为%s个，实际为%s个。', '%s的個數不正確：應為%s個，實際為%s個。',
     '%s has the wrong number of entries: %s expected, %s found.',
     'a job block has the wrong size; arguments: block name, expected, actual'),
    ('W', '000003', '%s共%s项，第%s项没有内容。', '%s共%s項，第%s項沒有內容。',
     '%s has %s entries; entry %s is empty.',
     'a job block element is empty; arguments: block name, count, index'),
    ('W', '000014', '宿主程序指定的字段不存在或不能设置。', '宿主程式指定的欄位不存在或不能設定。',
     'The host named a field that does not exist or cannot be set.',
     'a host control-value list names a missing or unsuitable control'),
    ('R', '200235', '开启条件方案失败！', '開啟條件方案失敗！',
     'The condition scheme could not be opened.',
     'opening a saved scheme failed');

-- Notifications of the purchase order batch job KELM44: two after a direct
-- run (the buyer's manager by message, the purchasing team by message and
-- e-mail), one kept for later without a template, and one for another event.
INSERT INTO TMCMC (MC001, MC002, MC003, MC004, MC005, MC006, CREATOR, CREATE_DATE) VALUES
    ('KELM44N01', '0001', '采购单批次处理完成通知主管', 'Y', 'KELM44', '', 'DS', '20250105100000000'),
    ('KELM44N02', '0001', '采购单批次处理完成通知采购组', 'Y', 'KELM44', '', 'DS', '20250105101500000'),
    ('KELM44N03', '0001', '采购单批次处理异常通知', 'Y', 'KELM44', '模板待设置', 'DS', '20250301090000000'),
    ('PURI07N01', '0001', '采购单审核通知', 'Y', 'PURI07', '', 'DS', '20250105110000000');

INSERT INTO TMCMD (MD001, MD002, MD003, MD004, MD005, MD006, MD007, CREATOR, CREATE_DATE) VALUES
    ('KELM44N01', '0001', '0001', '6', '直接处理完成后通知采购主管', 'YNN',
     '<MD007><Title Value="采购单批次处理完成"/><Receiver><R1 ID="0001" Name="王建国" Type="1" Msg="YNN"/></Receiver></MD007>'
     || '||采购单批次处理已完成[**********]，请查看运行记录。||采购单批次处理完成',
     'DS', '20250105100000000'),
    ('KELM44N02', '0001', '0001', '6', '直接处理完成后通知采购组', 'YNY',
     '<MD007><Title Value="采购单批次处理结果"/><Receiver><R1 ID="0002" Name="李晓梅" Mail="lixm@example.com" Type="1" Msg="YNY"/><R2 ID="0003" Name="陈志强" Mail="chenzq@example.com" Type="1" Msg="YNY"/></Receiver></MD007>'
     || '||本次采购单批次处理已完成[**********]。||采购单批次处理结果',
     'DS', '20250105101500000'),
    ('KELM44N02', '0001', '0002', '1', '采购单保存后通知', 'YNN',
     '<MD007><Title Value="采购单已保存"/><Receiver><R1 ID="0001" Name="王建国" Type="1" Msg="YNN"/></Receiver></MD007>'
     || '||有新的采购单已保存。||采购单已保存',
     'DS', '20250105101500000'),
    ('KELM44N03', '0001', '0001', '6', '批次处理异常时通知（模板待设置）', 'YNN', NULL,
     'DS', '20250301090000000'),
    ('PURI07N01', '0001', '0001', '2', '采购单审核后通知采购员', 'YNN',
     '<MD007><Title Value="采购单已审核"/><Receiver><R1 ID="0002" Name="李晓梅" Type="1" Msg="YNN"/></Receiver></MD007>'
     || '||您的采购单已审核通过[**********]。||采购单已审核',
     'DS', '20250105110000000');
