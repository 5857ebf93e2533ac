-- Portal users of the demo company; P006 has left and is not offered.
INSERT INTO PORTALUSER (USERID, USERNAME, ORGANIZATION, MAIL, ACTIVE) VALUES
    ('P001', '周海涛', 'DEMO01', 'zhouht@portal.example.com', 'Y'),
    ('P002', '吴静怡', 'DEMO01', 'wujy@portal.example.com', 'Y'),
    ('P003', '郑文博', 'DEMO01', 'zhengwb@portal.example.com', 'Y'),
    ('P004', 'Anna Berg', 'DEMO01', 'anna.berg@portal.example.com', 'Y'),
    ('P005', '孙 & 子 <合伙>', 'DEMO01', 'sunzi@portal.example.com', 'Y'),
    ('P006', '何已离职', 'DEMO01', 'he@portal.example.com', 'N'),
    ('Q001', '其他公司用户', 'OTHER', 'q@portal.example.com', 'Y');
