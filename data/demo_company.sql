-- Demo rows of the company database DEMO01 (purchase orders are in
-- demo_company_purtc.sql).

INSERT INTO ADMMB (MB001, MB002, MB003, MB004, MB005, MB006, MB007, MB008, MB009, COMPANY, CREATOR, CREATE_DATE) VALUES
    ('KELM44', '采购单批次处理', 'KEL', 'B', 'N', 'Y', '採購單批次處理', '880806-0.00.01', 'Purchase Order Batch Processing', 'DEMO01', 'DS', '20250101090000000'),
    ('KELM45', '采购单批次结案', 'KEL', 'B', 'N', 'N', '採購單批次結案', '880806-0.00.01', 'Purchase Order Batch Closing', 'DEMO01', 'DS', '20250101090000000'),
    ('KELM46', '采购成本批次重算', 'KEL', 'B', 'Y', 'Y', '採購成本批次重算', '880806-0.00.01', 'Purchase Cost Batch Recalculation', 'DEMO01', 'DS', '20250101090000000'),
    ('PURI07', '采购单建立作业', 'PUR', 'E', 'N', 'N', '採購單建立作業', '870401-0.00.00', 'Purchase Order Entry', 'DEMO01', 'DS', '20250101090000000'),
    ('PURR05', '采购单明细表', 'PUR', 'R', 'N', 'N', '採購單明細表', '870401-0.00.00', 'Purchase Order Detail Report', 'DEMO01', 'DS', '20250101090000000');

INSERT INTO ADMSY (SY001, SY002, SY003, SY004, CREATOR, CREATE_DATE) VALUES
    ('DEMO01', 'Sys001', '1', '日期格式：1 年/月/日', 'DS', '20250101090000000'),
    ('DEMO01', 'Sys002', '/', '日期分隔符', 'DS', '20250101090000000'),
    ('DEMO01', 'Sys003', 'RMB', '本位币', 'DS', '20250101090000000'),
    ('DEMO01', 'Sys004', '2', '金额小数位数', 'DS', '20250101090000000'),
    ('DEMO01', 'KVT002', '示范科技', '程序标题后方括号中的文字', 'DS', '20250101090000000'),
    ('DEMO01', 'SYS007', '按材质分类', '品号分类方式一', 'DS', '20250101090000000'),
    ('DEMO01', 'SYS008', '按用途分类', '品号分类方式二', 'DS', '20250101090000000'),
    ('DEMO01', 'SYS009', '按产地分类', '品号分类方式三', 'DS', '20250101090000000'),
    ('DEMO01', 'SYS010', '', '品号分类方式四（未命名）', 'DS', '20250101090000000');

INSERT INTO KVTMA (MA001, MA002, MA003, MA004, MA005, MA006, MA007, MA008, COMPANY, CREATOR, CREATE_DATE) VALUES
    ('DS', '系统管理员', '', 'admin@example.com', 'MIS', 'ADMIN', '936', 'Y', 'DEMO01', 'DS', '20250101090000000'),
    ('0001', '王建国', '13800000001', 'wangjg@example.com', 'PUR', 'PURMGR', '936', 'Y', 'DEMO01', 'DS', '20250101090000000'),
    ('0002', '李晓梅', '13800000002', 'lixm@example.com', 'PUR', 'PUR', '936', 'Y', 'DEMO01', 'DS', '20250101090000000'),
    ('0003', '陈志强', '13800000003', 'chenzq@example.com', 'PUR', 'PUR', '936', 'Y', 'DEMO01', 'DS', '20250101090000000'),
    ('0004', '张丽华', '13800000004', 'zhanglh@example.com', 'FIN', 'FIN', '936', 'Y', 'DEMO01', 'DS', '20250101090000000'),
    ('0005', '林美玲', '0912000005', 'linml@example.com', 'PUR', 'PUR', '950', 'Y', 'DEMO01', 'DS', '20250101090000000'),
    ('0006', 'John Smith', '', 'john.smith@example.com', 'PUR', 'PUR', '437', 'Y', 'DEMO01', 'DS', '20250101090000000'),
    ('0007', '赵国庆', '13800000007', 'zhaogq@example.com', 'WH', 'WH', '936', 'N', 'DEMO01', 'DS', '20250101090000000'),
    ('796', '测试用户', '', 'test@example.com', 'MIS', 'ADMIN', '936', 'Y', 'DEMO01', 'DS', '20250101090000000');

INSERT INTO CMSMQ (MQ001, MQ002, MQ003, MQ004, COMPANY, CREATOR, CREATE_DATE) VALUES
    ('PO01', '一般采购单', '33', '1', 'DEMO01', 'DS', '20250101090000000'),
    ('PO02', '紧急采购单', '33', '1', 'DEMO01', 'DS', '20250101090000000'),
    ('PO03', '委外采购单', '33', '1', 'DEMO01', 'DS', '20250101090000000');

INSERT INTO PURMA (MA001, MA002, MA003, MA004, MA005, MA006, MA007, COMPANY, CREATOR, CREATE_DATE) VALUES
    ('S001', '华东钢材', '华东钢材贸易有限公司', '周明', '021-50000001', 'RMB', 'Y', 'DEMO01', 'DS', '20250101090000000'),
    ('S002', '联合电子', '联合电子元件有限公司', '吴芳', '0755-80000002', 'RMB', 'Y', 'DEMO01', 'DS', '20250101090000000'),
    ('S003', '顺达包装', '顺达包装材料有限公司', '郑伟', '0571-60000003', 'RMB', 'Y', 'DEMO01', 'DS', '20250101090000000'),
    ('S004', '恒通五金', '恒通五金制品厂', '孙强', '0769-20000004', 'RMB', 'Y', 'DEMO01', 'DS', '20250101090000000'),
    ('S005', '新源化工', '新源化工原料有限公司', '钱红', '025-80000005', 'RMB', 'Y', 'DEMO01', 'DS', '20250101090000000'),
    ('S006', '永兴塑胶', '永兴塑胶制品有限公司', '冯涛', '0512-60000006', 'RMB', 'Y', 'DEMO01', 'DS', '20250101090000000'),
    ('S007', 'Pacific', 'Pacific Components Inc.', 'Mary Lee', '+1-408-5550007', 'USD', 'Y', 'DEMO01', 'DS', '20250101090000000'),
    ('S008', '大华物流', '大华物流服务有限公司', '何静', '020-30000008', 'RMB', 'N', 'DEMO01', 'DS', '20250101090000000');

-- Notifications: delivered ones of earlier direct runs, and one still waiting.
INSERT INTO ADMTD (TD001, TD002, TD003, TD004, TD005, TD006, TD007, TD008, TD009, TD010, COMPANY, CREATOR, CREATE_DATE) VALUES
    ('20261215000001', 'DS',
     '<?xml version="1.0" encoding="GB2312"?><Root><R1 ID="0001" Name="王建国" Type="1" Msg="YNN"/></Root>',
     '20261215163005120', 'Y', '采购单批次处理完成', '采购单批次处理完成', '采购单批次处理已完成，请查看运行记录。', '4',
     '20261215163010000', 'DEMO01', 'DS', '20261215163005120'),
    ('20261215000002', 'DS',
     '<?xml version="1.0" encoding="GB2312"?><Root><R1 ID="0002" Name="李晓梅" Mail="lixm@example.com" Type="1" Msg="YNY"/><R2 ID="0003" Name="陈志强" Mail="chenzq@example.com" Type="1" Msg="YNY"/></Root>',
     '20261215163005480', 'Y', '采购单批次处理结果', '采购单批次处理结果', '本次采购单批次处理已完成。', '4',
     '20261215163012000', 'DEMO01', 'DS', '20261215163005480');

INSERT INTO ADMTC (TC001, TC002, TC003, TC004, TC005, TC006, TC007, TC008, TC009, COMPANY, CREATOR, CREATE_DATE, FLAG) VALUES
    ('20261217000001', '0002',
     '<?xml version="1.0" encoding="GB2312"?><Root><R1 ID="0001" Name="王建国" Type="1" Msg="YNN"/></Root>',
     '20261217091522036', 'N', '采购单批次处理完成', '采购单批次处理完成', '采购单批次处理已完成，请查看运行记录。', '4',
     'DEMO01', '0002', '20261217091522036', 1);

INSERT INTO KVTINTMA (MA001, MA002, MA003, CREATOR, CREATE_DATE) VALUES
    ('StartupPortal', '是否从门户选择被通知人（Y/N）', 'N', 'DS', '20250101090000000'),
    ('Portal WS', '门户网站服务地址', 'http://127.0.0.1:8090/portal/services/PORTAL', 'DS', '20250101090000000');

-- Schemes of the purchase order job: keys of its two selection panels; each
-- value line is the panel's style and its fields separated by character 3.
INSERT INTO GENES (NCONDITION, CREATOR, PROGRAMME, SCONDITION, VCONDITION, CREATE_DATE, ISDEFAULT) VALUES
    ('本年一般采购单', 'DS', 'KELM44', 'sp01.style;sp02.style;',
     'sp_UserChoice' || char(3) || 'True' || char(3) || 'PO0120260101001' || char(3) || 'PO0120261231999' || char(13) || char(10)
     || 'sp_Range' || char(3) || '20260101' || char(3) || '20261231' || char(13) || char(10),
     '20260105', 'N'),
    ('十二月采购单', 'DS', 'KELM44', 'sp01.style;sp02.style;',
     'sp_UserChoice' || char(3) || 'True' || char(3) || '' || char(3) || '' || char(13) || char(10)
     || 'sp_Range' || char(3) || '20261201' || char(3) || '20261231' || char(13) || char(10),
     '20261201', 'Y'),
    ('我的紧急单', '0002', 'KELM44', 'sp01.style;sp02.style;',
     'sp_UserChoice' || char(3) || 'True' || char(3) || 'PO0220250101001' || char(3) || 'PO0220261231999' || char(13) || char(10)
     || 'sp_Range' || char(3) || '20250101' || char(3) || '20261231' || char(13) || char(10),
     '20250310', 'N');

INSERT INTO ADMMF (MF001, MF002, MF003, MF004, MF005, MF006, MF007, MF008, MF009, MF010, MF011, CREATOR, CREATE_DATE) VALUES
    ('DS', 'KELM44', 'U', 'Y', 'Y', 'YYYYYYYY', 'ADMIN', 'MIS', 'ADMIN', 'DS', '', 'DS', '20250101090000000'),
    ('796', 'KELM44', 'U', 'Y', 'Y', 'YYYYYYYY', 'ADMIN', 'MIS', 'ADMIN', 'DS', '', 'DS', '20250101090000000'),
    ('0001', 'KELM44', 'U', 'Y', 'Y', 'YYYYYYYN', 'PURMGR', 'PUR', 'PURMGR', 'DS', '', 'DS', '20250101090000000'),
    ('0002', 'KELM44', 'U', 'Y', 'N', 'YYYYYNNN', 'PUR', 'PUR', 'PUR', '0001', '', 'DS', '20250101090000000'),
    ('0003', 'KELM44', 'U', 'Y', 'N', 'YYYYYNNN', 'PUR', 'PUR', 'PUR', '0001', 'TC008', 'DS', '20250101090000000'),
    ('PUR', 'KELM44', 'G', 'Y', 'N', 'YNNNYNNN', 'PUR', 'PUR', 'PUR', 'DS', '', 'DS', '20250101090000000'),
    ('DS', 'KELM45', 'U', 'Y', 'Y', 'YYYYYYYY', 'ADMIN', 'MIS', 'ADMIN', 'DS', '', 'DS', '20250101090000000'),
    ('DS', 'KELM46', 'U', 'Y', 'Y', 'YYYYYYYY', 'ADMIN', 'MIS', 'ADMIN', 'DS', '', 'DS', '20250101090000000');

INSERT INTO ADMML (ML001, ML002, ML003, ML004) VALUES
    ('0003', 'KELM44', 1, 'PUR'),
    ('0003', 'KELM44', 2, 'WH');

-- Earlier runs of the purchase order job: two direct ones, one queued that
-- failed, one periodic job waiting for its next run.
INSERT INTO ADMJA (JA001, JA002, JA003, JA004, JA005, JA006, JA007, JA008, JA009, JA010, JA011, JA012, JA013, JA014, JA015, JA016, JA017, JA018, JA019) VALUES
    ('20261215000001', 'KELM44', 'B', 1, '2026-12-15 16:30:00', 'D', 'DEMO01', 'DS', 'TOVRENSYS', 'KELM44S.Class1', 'PUR-PC01', 'D',
     '2026-12-15 16:30:00', '2026-12-15 16:30:01', '2026-12-15 16:30:05', '处理采购单 38 笔; ', 'N', NULL, NULL),
    ('20261216000001', 'KELM44', 'B', 0, '2026-12-16 10:00:00', 'F', 'DEMO01', '0002', 'TOVRENSYS', 'KELM44S.Class1', 'PUR-PC02', 'Q',
     '2026-12-16 09:58:12', '2026-12-16 10:00:00', '2026-12-16 10:00:02', '采购日期区间没有采购单; ', 'N', NULL, NULL),
    ('20261217000001', 'KELM44', 'B', 1, '2026-12-17 09:15:00', 'D', 'DEMO01', '0002', 'TOVRENSYS', 'KELM44S.Class1', 'PUR-PC02', 'D',
     '2026-12-17 09:15:00', '2026-12-17 09:15:01', '2026-12-17 09:15:22', '处理采购单 12 笔; ', 'N', NULL, NULL),
    ('20261201000001', 'KELM44', 'b', 2, '2027-01-01 02:00:00', 'Q', 'DEMO01', 'DS', 'TOVRENSYS', 'KELM44S.Class1', 'PUR-PC01', 'Q',
     '2026-12-01 17:40:31', '2026-12-01 02:00:00', '2026-12-01 02:00:09', '处理采购单 41 笔; ',
     '<?xml version="1.0" encoding="GB2312"?><Root><R1 ID="DS" Name="" Type="5" Msg="YNN"/></Root>', '每月1日 02:00', NULL);

INSERT INTO ADMJB (JB001, JB002, JB003, JB004, JB005) VALUES
    ('20261215000001', 1, '选择采购单号', 'sp01', 'PO0120261201001' || char(4) || 'PO0120261215999'),
    ('20261215000001', 2, '选采购日期', 'sp02', '20261201' || char(4) || '20261215'),
    ('20261215000001', 3, '生成Log文档', 'chkLog', 'N'),
    ('20261215000001', 4, '制表日期', 'edPrintDate', '20261215'),
    ('20261217000001', 1, '选择采购单号', 'sp01', '' || char(4) || ''),
    ('20261217000001', 2, '选采购日期', 'sp02', '20261216' || char(4) || '20261217'),
    ('20261217000001', 3, '生成Log文档', 'chkLog', 'Y'),
    ('20261217000001', 4, '制表日期', 'edPrintDate', '20261217');
