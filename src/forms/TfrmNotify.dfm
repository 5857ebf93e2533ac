inherited frmNotify: TfrmNotify
  Width = 640
  Height = 300
  BorderIcons = [biSystemMenu]
  Caption = '被通知人'
  KeyPreview = True
  Position = poOwnerFormCenter
  OnCreate = FormCreate
  OnKeyDown = FormKeyDown
  object grReceive: TStringAlignGrid
    Left = 8
    Top = 8
    Width = 616
    Height = 216
    ColCount = 8
    DefaultColWidth = 72
    FixedCols = 0
    FixedRows = 1
    RowCount = 2
    Options = [goFixedVertLine, goFixedHorzLine, goVertLine, goHorzLine, goRangeSelect, goColSizing, goEditing, goAlwaysShowEditor]
    ShowHint = True
    TabOrder = 0
    OnKeyDown = grReceiveKeyDown
    OnShowHintCell = grReceiveShowHintCell
    OnEditButtonClick = grReceiveEditButtonClick
    Cells = (
      '0'
      '0'
      '收件人'
      '1'
      '0'
      '姓名'
      '2'
      '0'
      '手机号码'
      '3'
      '0'
      '邮箱地址'
      '4'
      '0'
      '类型'
      '5'
      '0'
      '消息'
      '6'
      '0'
      '短信'
      '7'
      '0'
      '邮件')
  end
  object me04: TMemo
    Left = 8
    Top = 236
    Width = 60
    Height = 20
    Lines.Strings = (
      '[F2]系统用户开窗')
    TabOrder = 3
    Visible = False
  end
  object me01: TMemo
    Left = 72
    Top = 236
    Width = 60
    Height = 20
    Lines.Strings = (
      '1.系统用户'
      '5.Portal用户')
    TabOrder = 4
    Visible = False
  end
  object BitBtn1: TBitBtn
    Left = 468
    Top = 234
    Width = 75
    Height = 25
    Caption = '确定'
    Default = True
    ModalResult = 1
    TabOrder = 1
    OnClick = BitBtn1Click
  end
  object BitBtn2: TBitBtn
    Left = 549
    Top = 234
    Width = 75
    Height = 25
    Cancel = True
    Caption = '取消'
    ModalResult = 2
    TabOrder = 2
  end
end
